/*
 * Reads a raw mail and, if its body is plain text and its sender is trusted (or force is set),
 * parses the defined block and adds the resulting record to the store. MailHasBlock only tests
 * whether the start and end markers enclose any text.
 */
#include "app/mailimport.h"

#include "app/definedfield.h"
#include "app/settings/consts.h"
#include "app/settings/initparam.h"
#include "core/schedlist.h"
#include "mail/mail_envelope.h"

bool ImportFromMail(TSchedList& store, std::string_view source, const std::string& mailId,
                    bool force, const TInitParam& settings, BlockFault* why)
{
    TMailEnvelope mail;
    mail.SetSource(source);
    // Only a plain-text body carries a block.
    if (mail.ContentKind() != TMailEnvelope::ckPlain)
        return false;
    // force skips the trusted-sender check, but the plain-text test above still applies.
    if (!force) {
        if (!settings.IsTrustedSender(mail.GetSender()))
            return false;
    }
    const TBlockRecord read = ReadDefinedBlock(
        mail.GetBody(),
        { CleanSubject(mail.GetHeader(strconst::SubjectHeader())), mailId, settings.AlermReject });
    // why is written only once parsing ran, and it gets None on success. The early returns leave
    // it untouched.
    if (why)
        *why = read.Fault;
    // The store is touched only when the block read without fault.
    return read.Fault == BlockFault::None && store.AddFromLine(read.Record);
}

bool MailHasBlock(std::string_view source)
{
    TMailEnvelope mail;
    mail.SetSource(source);
    return !mail.GetDefinedText(strconst::BlockStart(), strconst::BlockEnd()).empty();
}
