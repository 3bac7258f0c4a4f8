/*
 * Builds the data file paths for the program and plug-in builds, and checks a folder before data
 * is written to it. Both builders set the settings, schedule and holiday paths themselves and then
 * call FillFromSchedule, which derives the personal holiday, phone, memo and lock paths from
 * ScheduleFile, so ScheduleFile must be set first. EnsureFolder, FolderTakesFiles and
 * ProtectedDataFiles each give their reason through an optional error string.
 */
#include "app/datapaths.h"

#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // With no "/" the whole path is the name: "/x/app" gives "app", and "dir/" gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithSlash(std::string folder)
{
    // "data" and "data/" both give "data/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The files that share the schedule file's name.
void FillFromSchedule(TDataPaths& paths)
{
    paths.PersonalHolidayFile = files::ChangeExt(paths.ScheduleFile, ".phd");
    paths.PhoneFile = files::ChangeExt(paths.ScheduleFile, ".tel");
    paths.MemoFile = files::ChangeExt(paths.ScheduleFile, ".mem");
    paths.LockFile = files::ChangeExt(paths.ScheduleFile, ".lock");
}

} // namespace

TDataPaths ProgramDataPaths(const std::string& executablePath)
{
    TDataPaths paths;
    paths.DataDir = files::DirName(executablePath);
    // The settings file takes the executable's own file name, so a renamed executable reads
    // another settings file.
    paths.SettingsFile = paths.DataDir + files::ChangeExt(FileNameOf(executablePath), ".ini");
    const std::string base = paths.DataDir + "Kalvero.xxx";
    paths.ScheduleFile = files::ChangeExt(base, ".sch");
    paths.HolidayFile = files::ChangeExt(base, ".hol");
    FillFromSchedule(paths);
    return paths;
}

TDataPaths PluginDataPaths(const std::string& hostDataFolder, const std::string& libraryPath)
{
    TDataPaths paths;
    paths.DataDir = WithSlash(hostDataFolder) + "Kalvero/";
    const std::string name = FileNameOf(libraryPath);
    paths.SettingsFile = paths.DataDir + files::ChangeExt(name, ".ini");
    paths.ScheduleFile = paths.DataDir + files::ChangeExt(name, ".sch");
    // Derived from the library path, not DataDir, so the public rules lie beside the library.
    paths.HolidayFile = files::ChangeExt(libraryPath, ".hol");
    FillFromSchedule(paths);
    return paths;
}

bool EnsureFolder(const std::string& folder, std::string* error)
{
    auto fail = [&](const std::string& path, int err) {
        if (error)
            *error = path + ": " + files::ErrnoText(err);
        return false;
    };
    if (folder.empty())
        return true;
    // Each prefix ending before a "/" in turn, then the whole path.
    std::string::size_type pos = 0;
    // The search starts at pos + 1, so a leading "/" yields no empty prefix: "/a/b" tries "/a",
    // then "/a/b"; with "a/b/" the loop stops after "a/b", since the last "/" ends the path.
    while (true) {
        pos = folder.find('/', pos + 1);
        const std::string part = folder.substr(0, pos);
        if (!part.empty()) {
            struct stat st
            {
            };
            if (::stat(part.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode))
                    return fail(part, ENOTDIR);
            } else if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                return fail(part, errno);
            }
        }
        if (pos == std::string::npos || pos + 1 >= folder.size())
            break;
    }
    return true;
}

bool FolderTakesFiles(const std::string& folder, std::string* error)
{
    std::string probe = WithSlash(folder) + ".Kalvero-XXXXXX";
    // mkstemp fills in the X's and creates the file exclusively; the probe is closed and removed
    // at once, so nothing is left behind.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        if (error)
            *error = folder + ": " + files::ErrnoText(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::vector<std::string> ProtectedDataFiles(const TDataPaths& paths)
{
    std::vector<std::string> refused;
    // The lock and both holiday files are not checked here.
    for (const std::string* path :
         { &paths.SettingsFile, &paths.ScheduleFile, &paths.PhoneFile, &paths.MemoFile }) {
        std::string why;
        if (!files::MayReplace(*path, &why))
            refused.push_back(why);
    }
    return refused;
}
