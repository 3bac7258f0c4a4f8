/*
 * Holds the program's fixed strings and returns each one by const reference. The ASCII strings are
 * function-local statics, and the Japanese ones come from SJ. ProductName picks between the two
 * product names by the build kind that SetBuild stores. That kind starts as the plug-in build
 * until SetBuild is first called.
 */
#include "app/settings/consts.h"

#include "core/sjis.h"

namespace strconst {

namespace {

Build& BuildSlot()
{
    // The plug-in build is assumed until SetBuild is called.
    static Build build = Build::Plugin;
    return build;
}

} // namespace

void SetBuild(Build build)
{
    BuildSlot() = build;
}

Build CurrentBuild()
{
    return BuildSlot();
}

const std::string& Version()
{
    static const std::string text(kVersion);
    return text;
}

const std::string& ProductName()
{
    // The build kind is read on each call, so a name fetched before SetBuild can differ from one
    // fetched after it.
    return CurrentBuild() == Build::Program ? ProgramProductName() : PluginProductName();
}

const std::string& PluginProductName()
{
    return SJ("Miradelプラグイン");
}

const std::string& ProgramProductName()
{
    return SJ("Miradel-アプリ版");
}

const std::string& VendorName()
{
    static const std::string text = "Kalvero developers";
    return text;
}

const std::string& Description()
{
    return SJ("Becky2 で簡単なスケジュール管理ができるプラグインです。");
}

const std::string& AboutLine()
{
    return SJ(" (Kalvero 個人用スケジュール管理)");
}

const std::string& DateFormat()
{
    static const std::string text = "yyyy\"/\"mm\"/\"dd";
    return text;
}

const std::string& SubjectHeader()
{
    static const std::string text = "Subject:";
    return text;
}

const std::string& BlockStart()
{
    // The leading CR LF means the start marker matches only after a line break in the body.
    static const std::string text = "\r\n--Kalvero->>>!";
    return text;
}

const std::string& BlockEnd()
{
    static const std::string text = "!<<<--Kalvero-";
    return text;
}

const std::string& MailtoPrefix()
{
    static const std::string text = "mailto:";
    return text;
}

const std::string& FileWriteError()
{
    return SJ("ﾌｧｲﾙに書込めませんでした\n処理をｽｷｯﾌﾟします");
}

const std::string& ShownDatesOnly()
{
    return SJ("日付は 1900/01/01 から 9999/12/31 までの範囲で指定してください");
}

const std::string& NotRegistered()
{
    // Built once on first use, as the refusal text followed by the allowed date range on its own
    // line.
    static const std::string text = SJ("この予定は登録できません。") + "\r\n" + ShownDatesOnly();
    return text;
}

const std::string& WrongPassword()
{
    return SJ("パスワードが違います");
}

const std::string& EnterPassword()
{
    return SJ("パスワードを入力して下さい");
}

const std::string& RemovePassword()
{
    return SJ("パスワードを解除していいですか？");
}

const std::string& ActiveSignal()
{
    static const std::string text = "ACTIVE";
    return text;
}

} // namespace strconst
