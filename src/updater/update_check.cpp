#include "updater/update_check.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// Downloads a small file of the release folder and takes its text.
std::optional<std::string> FetchSmallFile(const UpdaterSetup& setup, const std::string& remotePath,
                                          const std::string& localPath) {
    FtpOptions options = setup.options;
    options.maxDownloadBytes = kMaxManifestBytes;
    if (!FtpDownload(HostedAccount(setup.space), remotePath, localPath, options)) return std::nullopt;
    return TakeFile(localPath);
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

std::optional<ReleaseManifest> FetchReleaseManifest(const UpdaterSetup& setup) {
    const std::string sys = setup.workFolder + "/sys";
    std::error_code error;
    std::filesystem::create_directories(sys, error);
    const auto text = FetchSmallFile(setup, kManifestRemotePath, sys + "/ver.ini");
    if (!text) return std::nullopt;
    const auto signature = FetchSmallFile(setup, kSignatureRemotePath, sys + "/ver.ini.minisig");
    if (!signature) return std::nullopt;
    return CheckReleaseManifest(*text, *signature, setup.key);
}

std::optional<ReleaseManifest> FindNewerRelease(const UpdaterSetup& setup) {
    const auto installed = ReadInstalledVersion(setup.programFolder);
    if (!installed) return std::nullopt;
    auto manifest = FetchReleaseManifest(setup);
    if (!manifest || !IsNewerVersion(manifest->version, *installed)) return std::nullopt;
    return manifest;
}

std::string ArchivePath(const UpdaterSetup& setup) {
    return (std::filesystem::path(setup.workFolder) / kArchiveName).string();
}

std::optional<std::string> DownloadRelease(const UpdaterSetup& setup, const ReleaseManifest& manifest) {
    const std::string target = ArchivePath(setup);
    // A name of this run's own, so that nothing from an earlier run is mistaken for this download.
    std::string temporary =
        (std::filesystem::path(setup.workFolder) / (std::string(".") + kArchiveName + "-XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    FtpOptions options = setup.options;
    options.maxDownloadBytes = manifest.size;
    const bool placed = FtpDownload(HostedAccount(setup.space), kArchiveRemotePath, temporary, options) &&
                        FileMatchesManifest(temporary, manifest) &&
                        std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!placed) {
        std::remove(temporary.c_str());
        return std::nullopt;
    }
    return target;
}

}  // namespace zamo
