#pragma once
// The hosted personal folder as the space manager shows it: its pictures with
// their sizes, the usage line, the caption of a picture, and the server path
// of a picture that is fetched or deleted.

#include <cstddef>
#include <optional>
#include <string>

#include "net/ftp_transfer.h"
#include "net/hosted_space.h"
#include "net/listed_sizes.h"

namespace zamo {

// Lists "wwwroot/User/" + spaceUserName; nullopt when the server cannot be
// reached or refuses the listing, with the cause in `why` when it is given.
std::optional<FolderListing> ListPersonalFolder(const HostedSpace& space, const FtpOptions& options = {},
                                                FtpFailure* why = nullptr);

// What the usage line says instead when the personal folder could not be listed.
std::string ListingFailureText(FtpFailure failure, const HostedSpace& space);

// A number as the usage line writes it: up to 15 significant digits, no
// trailing zeros (0.1, 12.5, 33.3333333333333).
std::string GeneralNumber(double value);

// "您的空间共有" N "个图片，占" U "M空间，占" capacity "M空间的" P "%", with U
// the whole megabytes used and P = U / capacity * 100. Below 1 MB, sizes
// that add up to 1 KB or more show as kilobytes ("占300K空间", P from them).
// Nullopt when the capacity is not a number above 0: there is no percentage to show.
std::optional<std::string> UsageLine(std::size_t pictures, const ListedSizes& sizes, const std::string& capacity);

// "Zamo图片空间管理 - 图片URL:" + address + "   大小:" + KB + "K".
std::string PictureCaption(const ListedPicture& picture);

// "wwwroot/User/" + spaceUserName + "/" + name. Nullopt for a name that would
// leave the folder or break the command ("/", "\\", CR, LF, "." and "..").
std::optional<std::string> PicturePath(const HostedSpace& space, const std::string& name);

// Takes picture `index` out of the listing; its size no longer counts.
void RemovePicture(FolderListing& listing, std::size_t index);

}  // namespace zamo
