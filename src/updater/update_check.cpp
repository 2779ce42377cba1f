#include "updater/update_check.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/atomic_file.h"
#include "updater/trimmed.h"
#include "updater/version_compare.h"

namespace zamo {

namespace {

// The whole file, removed afterwards; nullopt when it cannot be read.
std::optional<std::string> TakeFile(const std::string& path) {
    std::optional<std::string> text;
    if (std::ifstream in(path, std::ios::binary); in)
        text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return text;
}

// Downloads `remotePath` to a temporary file of this process beside `target`
// and returns its path; nothing is left when it fails. What updaters killed
// during a download left there goes first: their temporaries carry their
// process, so those of an updater still at work stay.
std::optional<std::string> DownloadBeside(const UpdaterSetup& setup, const std::string& remotePath,
                                          const std::string& target, std::int64_t maxBytes, FtpFailure* why = nullptr) {
    RemoveDeadTemporaries(std::filesystem::path(target).parent_path().string());
    const std::optional<TemporaryFile> temporary = CreateTemporaryBeside(target);
    if (!temporary) return std::nullopt;
    close(temporary->fd);
    FtpOptions options = setup.options;
    options.maxDownloadBytes = maxBytes;
    if (FtpDownload(HostedAccount(setup.space), remotePath, temporary->path, options, why)) return temporary->path;
    std::remove(temporary->path.c_str());
    return std::nullopt;
}

// Downloads a small file of the release folder and takes its text.
std::optional<std::string> FetchSmallFile(const UpdaterSetup& setup, const std::string& remotePath,
                                          const std::string& localPath) {
    const auto downloaded = DownloadBeside(setup, remotePath, localPath, kMaxManifestBytes);
    if (!downloaded) return std::nullopt;
    return TakeFile(*downloaded);
}

// Sets `*why`, when given, and returns nothing.
std::nullopt_t Fault(ReleaseFault* why, ReleaseFault fault) {
    if (why != nullptr) *why = fault;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadInstalledVersion(const std::string& programFolder) {
    std::ifstream in(programFolder + "/" + kInstalledVersionFile, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const std::string_view version = Trimmed(line);
    if (version.empty()) return std::nullopt;
    return std::string(version);
}

std::optional<ReleaseManifest> FetchReleaseManifest(const UpdaterSetup& setup, ReleaseFault* why) {
    Fault(why, ReleaseFault::None);
    const std::string sys = setup.workFolder + "/sys";
    std::error_code error;
    std::filesystem::create_directories(sys, error);
    const auto text = FetchSmallFile(setup, kManifestRemotePath, sys + "/ver.ini");
    if (!text) return Fault(why, ReleaseFault::NotFetched);
    // A manifest without its signature is one nobody vouches for.
    const auto signature = FetchSmallFile(setup, kSignatureRemotePath, sys + "/ver.ini.minisig");
    auto manifest = signature ? CheckReleaseManifest(*text, *signature, setup.key) : std::nullopt;
    if (!manifest) return Fault(why, ReleaseFault::Unverified);
    return manifest;
}

std::optional<ReleaseManifest> FindNewerRelease(const UpdaterSetup& setup, ReleaseFault* why) {
    Fault(why, ReleaseFault::None);
    const auto installed = ReadInstalledVersion(setup.programFolder);
    if (!installed) return std::nullopt;
    auto manifest = FetchReleaseManifest(setup, why);
    if (!manifest || !IsNewerVersion(manifest->version, *installed)) return std::nullopt;
    return manifest;
}

std::string ArchivePath(const UpdaterSetup& setup) {
    return (std::filesystem::path(setup.workFolder) / kArchiveName).string();
}

std::optional<std::string> DownloadRelease(const UpdaterSetup& setup, const ReleaseManifest& manifest,
                                           ReleaseFault* why) {
    Fault(why, ReleaseFault::None);
    const std::string target = ArchivePath(setup);
    // A name of this run's own, so that nothing from an earlier run is mistaken for this download.
    FtpFailure failure = FtpFailure::None;
    const auto temporary = DownloadBeside(setup, kArchiveRemotePath, target, manifest.size, &failure);
    if (!temporary)
        return Fault(why, failure == FtpFailure::TooLarge ? ReleaseFault::Unverified : ReleaseFault::NotFetched);
    if (!FileMatchesManifest(*temporary, manifest)) {
        std::remove(temporary->c_str());
        return Fault(why, ReleaseFault::Unverified);
    }
    if (std::rename(temporary->c_str(), target.c_str()) != 0) {
        std::remove(temporary->c_str());
        return Fault(why, ReleaseFault::NotFetched);
    }
    return target;
}

}  // namespace zamo
