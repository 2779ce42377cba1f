/*
 * Checks ParseListing against whole directory listings in the MLSD, Unix ls and DOS forms, and
 * against junk and empty text. Each ListingCase pairs the raw text a server might send with the
 * entries expected, in the order the lines appear. The one parameterized test compares the parsed
 * vector with that list as a whole, so an extra, missing or reordered entry fails the case.
 */
#include <gtest/gtest.h>

#include "net/ftp_transfer.h"
#include "listed_entry_printer.h"

namespace zamo {
namespace {

// The expected entries leave out the "." and ".." lines, the "total" line and every line that
// cannot be read, so these cases fix which lines the parser drops as well as what it keeps.
struct ListingCase {
    const char* label;
    std::string text;
    std::vector<ListedEntry> entries;
};

// gtest finds this overload by argument lookup and names a failing case by its label instead of
// dumping its listing bytes.
void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.label; }

class ParseListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ParseListingTest, ReadsEntriesInServerOrder) {
    // GetParam is called twice, but both calls return the same case, so the text and the expected
    // entries always belong together.
    EXPECT_EQ(ParseListing(GetParam().text), GetParam().entries);
}

// The cases pin down these rules: MLSD fact names are read in any case and any order, and the name
// is everything after the first "; ", so it can hold ";". A dir whose facts have no "size" gets 0.
// Unix names keep inner and leading spaces, a line with no group column still parses, and a link
// keeps only the part before " -> ". DOS <DIR> lines get size 0, and years may have two or four
// digits. Bare LF line ends and a final line with no line end are accepted.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseListingTest,
    ::testing::Values(
        ListingCase{"mlsd",
                    "type=cdir;modify=20261212100000; .\r\n"
                    "type=pdir;modify=20261212100000; ..\r\n"
                    "type=file;size=1535;modify=20261212100000; b.jpg\r\n"
                    "Type=File;Size=1536;UNIX.mode=0644; a picture; with semicolon.jpg\r\n"
                    "type=dir;sizd=4096;modify=20261212100000; sub dir\r\n"
                    "modify=20261212100000;type=file;size=0; 照片 1.jpg\r\n",
                    {{"b.jpg", 1535, false},
                     {"a picture; with semicolon.jpg", 1536, false},
                     {"sub dir", 0, true},
                     {"照片 1.jpg", 0, false}}},
        ListingCase{"unix",
                    "total 12\r\n"
                    "drwxr-xr-x   2 owner group     4096 Dec 12 10:00 .\r\n"
                    "drwxr-xr-x   2 owner group     4096 Dec 12 10:00 ..\r\n"
                    "-rw-r--r--   1 owner group     1535 Dec 12 10:00 name with spaces.jpg\r\n"
                    "-rw-r--r--   1 owner group     2560 Jan  3  2025 照片.png\r\n"
                    "drwxr-xr-x   3 owner group     4096 Dec 12 10:00 User\r\n"
                    "-rw-r--r--   1 owner        99999 Feb 28 23:59  leading space.jpg\r\n"
                    "lrwxrwxrwx   1 owner group       10 Dec 12 10:00 link -> target\r\n",
                    {{"name with spaces.jpg", 1535, false},
                     {"照片.png", 2560, false},
                     {"User", 4096, true},
                     {" leading space.jpg", 99999, false},
                     {"link", 10, false}}},
        ListingCase{"unix, day before month",
                    "-rw-r--r--   1 1000     1000         1535 12 Dec 10:00 day first.jpg\r\n"
                    "-rw-r--r--   1 1000     1000         2560 03 Jan  2024 old.jpg\r\n"
                    "drwxr-xr-x   1 1000     1000         4096 12 Dec 10:00 pics\r\n",
                    {{"day first.jpg", 1535, false}, {"old.jpg", 2560, false}, {"pics", 4096, true}}},
        ListingCase{"dos",
                    "12-12-26  10:00AM                 1535 name one.jpg\r\n"
                    "12-12-26  10:01PM       <DIR>          pics\r\n"
                    "01-02-2026  09:15AM           3000000 big.bmp\r\n",
                    {{"name one.jpg", 1535, false}, {"pics", 0, true}, {"big.bmp", 3000000, false}}},
        ListingCase{"junk and bare line feeds",
                    "\n"
                    "226 Transfer complete\n"
                    "-rw-r--r-- 1 owner group notanumber Dec 12 10:00 bad.jpg\n"
                    "12-12-26  10:00AM  many a.jpg\n"
                    "just words here\n"
                    "-rw-r--r-- 1 owner group 7 Dec 12 10:00 good.jpg",
                    {{"good.jpg", 7, false}}},
        ListingCase{"empty", "", {}}));

}  // namespace
}  // namespace zamo
