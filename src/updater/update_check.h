#pragma once
// The updater's work without its window: the installed version, the signed
// manifest of the published release, and the verified download of its
// archive. Every transfer goes to the hosted space.

#include <optional>
#include <string>

#include "net/ftp_transfer.h"
#include "net/hosted_space.h"
#include "updater/minisign.h"
#include "updater/release_manifest.h"

namespace zamo {

inline constexpr const char* kInstalledVersionFile = "conf.ocx";
inline constexpr const char* kManifestRemotePath = "wwwroot/Kelda/ver.ini";
inline constexpr const char* kSignatureRemotePath = "wwwroot/Kelda/ver.ini.minisig";
inline constexpr const char* kArchiveRemotePath = "wwwroot/Kelda/Zamo_Exe.zip";
inline constexpr const char* kArchiveName = "Zamo_Update.zip";
// The manifest and its signature are a few lines each.
inline constexpr std::int64_t kMaxManifestBytes = 64 * 1024;

// Why no release was offered or placed.
enum class ReleaseFault {
    None,
    NotFetched,  // the server could not be reached, or the file is not there
    Unverified,  // it arrived, but its signature or its size and hash do not hold
};

struct UpdaterSetup {
    std::string programFolder;  // holds conf.ocx
    std::string workFolder;     // gets sys/ copies and the archive: the program folder when writable
    HostedSpace space;
    MinisignPublicKey key;      // the only key whose releases are offered
    FtpOptions options;
};

// The first line of programFolder/conf.ocx, trimmed; nullopt when the file
// cannot be read or the line is empty.
std::optional<std::string> ReadInstalledVersion(const std::string& programFolder);

// Fetches the manifest and its signature into workFolder/sys, reads and
// removes both copies; the manifest only when the signature holds, else the
// fault in `why` when it is given. Like DownloadRelease, it first removes the
// temporaries of killed updaters.
std::optional<ReleaseManifest> FetchReleaseManifest(const UpdaterSetup& setup, ReleaseFault* why = nullptr);

// The published release when it is newer than the installed one; nullopt
// for the same or an older release (ReleaseFault::None) and for any failure.
std::optional<ReleaseManifest> FindNewerRelease(const UpdaterSetup& setup, ReleaseFault* why = nullptr);

// workFolder/Zamo_Update.zip.
std::string ArchivePath(const UpdaterSetup& setup);

// Downloads the archive under a temporary name, checks its size and hash
// against the manifest and only then renames it into place. The path of the
// archive this call placed; nullopt, with no new file left and the fault in
// `why` when it is given, otherwise. An archive larger than the manifest says
// counts as unverified. The temporaries of updaters killed while they
// downloaded into workFolder go first; those of a live updater stay.
std::optional<std::string> DownloadRelease(const UpdaterSetup& setup, const ReleaseManifest& manifest,
                                           ReleaseFault* why = nullptr);

}  // namespace zamo
