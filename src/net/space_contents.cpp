#include "net/space_contents.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace zamo {

std::optional<FolderListing> ListPersonalFolder(const HostedSpace& space, const FtpOptions& options, FtpFailure* why) {
    const std::string folder = PersonalFolder(space);
    const auto entries = FtpListFolder(HostedAccount(space), kHostedRoot + folder, options, why);
    if (!entries) return std::nullopt;
    return SummariseListing(*entries, space.hostedWebAddress, folder);
}

std::string ListingFailureText(FtpFailure failure, const HostedSpace& space) {
    switch (failure) {
        case FtpFailure::LoginRefused:
            return "【错误提示】图片空间拒绝了用户名或密码，无法登录。";
        case FtpFailure::MissingPath:
            return std::string("【错误提示】图片空间上没有您的文件夹“") + kHostedRoot + PersonalFolder(space) + "”。";
        case FtpFailure::None:
        case FtpFailure::Network:
        case FtpFailure::TooLarge:  // no size limit on a listing
            break;
    }
    return "【错误提示】无法读取图片空间，请检查网络连接后重新导入。";
}

std::string GeneralNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::optional<std::string> UsageLine(std::size_t pictures, const ListedSizes& sizes, const std::string& capacity) {
    const char* begin = capacity.c_str();
    char* end = nullptr;
    const double cap = std::strtod(begin, &end);
    // The whole text must be the number; "0" would divide by zero.
    if (end == begin || *end != '\0' || !std::isfinite(cap) || cap <= 0) return std::nullopt;
    const double used = std::floor(UsedMegabytes(sizes));
    // Written in full, however many digits a hostile listing gives it. 1000
    // sizes of 64 bits each over 1024 stay below 2^63, so the figure fits.
    std::string figure = std::to_string(std::int64_t(used)) + "M";
    double percent = used / cap * 100;
    if (used == 0) {
        // Under 1 MB in all, so every size is small and the sum cannot overflow.
        const std::int64_t kilobytes = std::accumulate(sizes.begin(), sizes.begin() + 1000, std::int64_t(0));
        // "0M" would read as an empty space.
        if (kilobytes > 0) {
            figure = std::to_string(kilobytes) + "K";
            percent = kilobytes / 1024.0 / cap * 100;
        }
    }
    return "您的空间共有" + std::to_string(pictures) + "个图片，占" + figure + "空间，占" + capacity + "M空间的" +
           GeneralNumber(percent) + "%";
}

std::string PictureCaption(const ListedPicture& picture) {
    return "Zamo图片空间管理 - 图片URL:" + picture.webAddress + "   大小:" + std::to_string(picture.kilobytes) + "K";
}

std::optional<std::string> PicturePath(const HostedSpace& space, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\\r\n") != std::string::npos)
        return std::nullopt;
    return kHostedRoot + PersonalFolder(space) + "/" + name;
}

void RemovePicture(FolderListing& listing, std::size_t index) {
    if (index >= listing.pictures.size()) return;
    const std::size_t entry = listing.pictures[index].entry;
    if (entry < listing.sizes.size()) listing.sizes[entry] = 0;
    listing.pictures.erase(listing.pictures.begin() + std::ptrdiff_t(index));
}

}  // namespace zamo
