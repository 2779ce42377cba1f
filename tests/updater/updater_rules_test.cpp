// The updater's rules without a server: version order, the minisign files,
// and the release manifest with its signature, on keys made by minisign.

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

#include "updater/release_key.h"
#include "updater/release_manifest.h"
#include "release_signer.h"
#include "test_pictures.h"
#include "updater/version_compare.h"

namespace zamo::test {
namespace {

// An order of nullopt means at least one side is not a version.
struct VersionCase {
    const char* a;
    const char* b;
    std::optional<int> order;  // of a against b
};

// Beyond the plain cases: leading zeros are ignored ("02.10" beats "2.9" since 10 > 9), missing
// parts act as zero ("2.2.0" equals "2.2"), and a thirty-digit part, too large for a 64-bit
// integer, still compares; empty parts, signs, letters and inner spaces are refused.
TEST(VersionCompareTest, ComparesNumberByNumberAfterTrimming) {
    const std::vector<VersionCase> cases = {
        {"2.2", "2.1", 1},
        {"2.2", "2.2", 0},
        {"2.1", "2.2", -1},
        {"1.10", "1.9", 1},
        {"2.2\r", "2.2", 0},
        {" 2.2 \r\n", "2.2", 0},
        {"2.2.0", "2.2", 0},
        {"2.2.1", "2.2", 1},
        {"02.10", "2.9", 1},
        {"10", "9.99", 1},
        {"123456789012345678901234567890.1", "123456789012345678901234567890", 1},
        {"2.2a", "2.1", std::nullopt},
        {"", "1.0", std::nullopt},
        {"1.0", "   ", std::nullopt},
        {"1..2", "1.2", std::nullopt},
        {"1.", "1", std::nullopt},
        {".1", "1", std::nullopt},
        {"-1", "1", std::nullopt},
        {"2 2", "2.2", std::nullopt},
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " against " << c.b;
        // Swapping the operands must negate the order and must leave nullopt as nullopt.
        const std::optional<int> reverse = c.order ? std::optional<int>(-*c.order) : std::nullopt;
        EXPECT_EQ(CompareVersions(c.b, c.a), reverse) << c.b << " against " << c.a;
        // IsNewerVersion holds only where the order is exactly 1, so a pair that cannot be read is
        // never newer.
        EXPECT_EQ(IsNewerVersion(c.a, c.b), c.order == 1) << c.a << " newer than " << c.b;
    }
}

TEST(VersionCompareTest, FixedWidthVersionsKeepTheirTextOrder) {
    // For zero-padded versions of equal width, numeric order matches string order, so all 49 pairs
    // (7 x 7) must agree with a > b.
    const std::vector<std::string> versions = {"00.99", "01.00", "01.09", "01.10", "02.01", "10.00", "10.10"};
    for (const std::string& a : versions)
        for (const std::string& b : versions) EXPECT_EQ(IsNewerVersion(a, b), a > b) << a << " " << b;
}

// The base64 line of `bytes`.
std::string Base64(const std::string& bytes) {
    // libsodium's encoded length leaves room for a terminating NUL, which is dropped after
    // encoding.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
}

std::string Decoded(const std::string& base64) {
    // Base64 always decodes to fewer bytes than its text length, so base64.size() is room enough;
    // `length` gets the real count and resize trims to it.
    std::string bytes(base64.size(), '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.data(), base64.size(),
                      nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    bytes.resize(length);
    return bytes;
}

// The lines of a file's text.
std::vector<std::string> LinesOf(const std::string& text) {
    // Splits on '\n' only, so a "\r" stays at the end of each line; a final line end adds no empty
    // line, an empty text gives no lines, and "a\n\n" gives "a" and "".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    // `end` follows every line, the last one included, so Joined(LinesOf(t)) gives t back when t
    // ends in a single "\n".
    for (const std::string& line : lines) text += line + end;
    return text;
}

// dir_ is declared before both signers, so the folder exists when their initialisers put key pairs
// in dir_/keys and dir_/other; key_ is signer_'s public key, used as the trusted key.
class MinisignFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both pairs come from the minisign program, so the test stops here when it cannot run.
        ASSERT_TRUE(signer_.ok()) << "minisign could not make a key pair";
        ASSERT_TRUE(other_.ok());
        key_ = *signer_.key();
    }
    // Each call overwrites dir_/file.txt and its signature, so only the returned text survives a
    // later call.
    std::string SignedText(const std::string& text, const std::string& comment, bool legacy = false) {
        ReleaseSigner::Write(dir_ / "file.txt", text);
        EXPECT_TRUE(signer_.Sign(dir_ / "file.txt", comment, legacy));
        return ReleaseSigner::Read(dir_ / "file.txt.minisig");
    }

    ScratchDir dir_;
    ReleaseSigner signer_{dir_ / "keys"};
    ReleaseSigner other_{dir_ / "other"};
    MinisignPublicKey key_;
};

TEST_F(MinisignFilesTest, ReadsPublicKeyFilesAndRefusesAnythingElse) {
    // The public key file has two lines: a comment, then the base64 key.
    const std::vector<std::string> lines = LinesOf(signer_.publicKeyText());
    ASSERT_EQ(lines.size(), 2u);
    std::string wrongAlgorithm = Decoded(lines[1]);
    // Changing decoded byte 1 keeps the length and the base64 valid but names another algorithm.
    wrongAlgorithm[1] = 'D';
    const std::string bytes = Decoded(lines[1]);
    struct Case {
        std::string name, text;
        bool read;
    } cases[] = {
        {"the file", signer_.publicKeyText(), true},
        {"the key line alone", lines[1], true},
        {"CR LF line ends", Joined(lines, "\r\n"), true},
        {"blank lines after the key", signer_.publicKeyText() + "\n\n", true},
        {"no key line", lines[0] + "\n", false},
        {"empty", "", false},
        {"two key lines", Joined({lines[0], lines[1], lines[1]}), false},
        {"a shortened key", Base64(bytes.substr(0, 41)), false},
        {"a lengthened key", Base64(bytes + "x"), false},
        {"another algorithm", Base64(wrongAlgorithm), false},
        {"not base64", lines[1].substr(0, 20) + "!" + lines[1].substr(21), false},
        {"text before the key", "comment\n" + lines[1], false},
    };
    for (const Case& c : cases) {
        const auto key = ParseMinisignPublicKey(c.text);
        EXPECT_EQ(key.has_value(), c.read) << c.name;
        if (key) {
            // Every accepted form must give exactly the key read from the file.
            EXPECT_EQ(*key, key_) << c.name;
        }
    }
}

TEST_F(MinisignFilesTest, ReadsSignatureFilesAndRefusesDamagedOnes) {
    const std::string signature = SignedText("2.2\n", "version:2.2 file:ver.ini");
    const std::vector<std::string> lines = LinesOf(signature);
    // A signature file has four lines: untrusted comment, signature, trusted comment and global
    // signature.
    ASSERT_EQ(lines.size(), 4u);
    std::string unknownAlgorithm = Decoded(lines[1]);
    // Decoded byte 1 set to 'X' gives an algorithm the parser does not know.
    unknownAlgorithm[1] = 'X';
    struct Case {
        std::string name, text;
        bool read;
    } cases[] = {
        {"the file", signature, true},
        {"CR LF line ends", Joined(lines, "\r\n"), true},
        {"no final line end", signature.substr(0, signature.size() - 1), true},
        {"legacy signature", SignedText("2.2\n", "version:2.2", true), true},
        {"three lines", Joined({lines[0], lines[1], lines[2]}), false},
        {"no untrusted comment", Joined({"", lines[1], lines[2], lines[3]}), false},
        {"trusted comment misnamed", Joined({lines[0], lines[1], "trusted: version:2.2", lines[3]}), false},
        {"signature shortened", Joined({lines[0], lines[1].substr(0, 96), lines[2], lines[3]}), false},
        {"unknown algorithm", Joined({lines[0], Base64(unknownAlgorithm), lines[2], lines[3]}), false},
        {"global signature missing", Joined({lines[0], lines[1], lines[2], ""}), false},
        {"a fifth line", signature + "extra\n", false},
    };
    // Besides those cases, a shortened signature line of 96 characters and any fifth line are
    // refused.
    for (const Case& c : cases) EXPECT_EQ(ParseMinisignSignature(c.text).has_value(), c.read) << c.name;
    const auto parsed = ParseMinisignSignature(signature);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->trustedComment, "version:2.2 file:ver.ini");
    // A default signature is prehashed; one made with -l (legacy) signs the bytes themselves and
    // is not.
    EXPECT_TRUE(parsed->prehashed);
    EXPECT_FALSE(ParseMinisignSignature(SignedText("2.2\n", "version:2.2", true))->prehashed);
}

TEST_F(MinisignFilesTest, TheBuiltInKeyIsAKey) {
    ScratchDir program;
    // Without sys/update.pub the program folder trusts the built-in key.
    EXPECT_EQ(TrustedReleaseKey(program.path().string()), BuiltInReleaseKey());
    ReleaseSigner::Write(program / "sys/update.pub", signer_.publicKeyText());
    EXPECT_EQ(TrustedReleaseKey(program.path().string()), key_);
    // A replacement that holds no key trusts nothing, not the built-in key.
    ReleaseSigner::Write(program / "sys/update.pub", "not a key\n");
    EXPECT_EQ(TrustedReleaseKey(program.path().string()), std::nullopt);
}

// The test checks the first hex pair, 9f, in sha256[0] and the last, 08, in sha256[31].
constexpr const char* kHash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Versions and keys are trimmed and unknown keys are skipped; size must be a positive number no
// greater than kMaxArchiveBytes, the hash exactly 64 hex digits in either case, and the first line
// a version.
TEST(ReleaseManifestTest, ReadsVersionSizeAndHash) {
    struct Case {
        std::string name, text;
        std::optional<std::string> version;
    } cases[] = {
        {"plain", std::string("2.2\nsize=10\nsha256=") + kHash + "\n", "2.2"},
        {"CR LF", std::string("2.2\r\nsize=10\r\nsha256=") + kHash + "\r\n", "2.2"},
        {"spaces and other keys", std::string(" 1.10 \nname=zamo\n size = 10 \nsha256=") + kHash, "1.10"},
        {"upper-case hash", "2.2\nsize=10\nsha256=9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",
         "2.2"},
        {"no size", std::string("2.2\nsha256=") + kHash, std::nullopt},
        {"no hash", "2.2\nsize=10\n", std::nullopt},
        {"size 0", std::string("2.2\nsize=0\nsha256=") + kHash, std::nullopt},
        {"negative size", std::string("2.2\nsize=-10\nsha256=") + kHash, std::nullopt},
        {"size in words", std::string("2.2\nsize=ten\nsha256=") + kHash, std::nullopt},
        {"size over the limit", std::string("2.2\nsize=") + std::to_string(kMaxArchiveBytes + 1) + "\nsha256=" + kHash,
         std::nullopt},
        {"short hash", "2.2\nsize=10\nsha256=9f86d081", std::nullopt},
        {"hash not hex", std::string("2.2\nsize=10\nsha256=") + std::string(64, 'g'), std::nullopt},
        {"version not a version", std::string("new\nsize=10\nsha256=") + kHash, std::nullopt},
        {"empty first line", std::string("\n2.2\nsize=10\nsha256=") + kHash, std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto manifest = ParseReleaseManifest(c.text);
        // Compares the version read, or nullopt when the manifest was refused.
        EXPECT_EQ(manifest ? std::optional<std::string>(manifest->version) : std::nullopt, c.version) << c.name;
        if (manifest) {
            // Every accepted case declares size 10 and the same hash.
            EXPECT_EQ(manifest->size, 10) << c.name;
            EXPECT_EQ(manifest->sha256[0], 0x9f) << c.name;
            EXPECT_EQ(manifest->sha256[31], 0x08) << c.name;
        }
    }
}

// A manifest counts only when its signature verifies under key_ and the trusted comment holds
// "version:" followed by exactly the manifest's version; "version:2.20" fails against 2.2, while
// text around the version is allowed.
TEST_F(MinisignFilesTest, AManifestCountsOnlyWithItsOwnSignatureByTheTrustedKey) {
    const std::string manifest = ReleaseSigner::ManifestFor("2.2", "archive bytes");
    const std::string signature = SignedText(manifest, "version:2.2 file:ver.ini");
    const std::string tampered = ReleaseSigner::ManifestFor("2.3", "archive bytes");
    ReleaseSigner::Write(dir_ / "other.txt", manifest);
    ASSERT_TRUE(other_.Sign(dir_ / "other.txt", "version:2.2"));
    const std::string byOtherKey = ReleaseSigner::Read(dir_ / "other.txt.minisig");
    std::vector<std::string> lines = LinesOf(signature);
    // Only the trusted comment is edited, leaving both signature lines unchanged, so verification
    // must fail.
    lines[2] = "trusted comment: version:2.3 file:ver.ini";
    const std::string editedComment = Joined(lines);
    struct Case {
        std::string name, text, signature;
        bool trusted;
    } cases[] = {
        {"signed", manifest, signature, true},
        {"legacy signature", manifest, SignedText(manifest, "version:2.2", true), true},
        {"version anywhere in the comment", manifest, SignedText(manifest, "release version:2.2 of zamo"), true},
        {"manifest changed after signing", tampered, signature, false},
        {"another key", manifest, byOtherKey, false},
        {"trusted comment edited", manifest, editedComment, false},
        {"comment without the version", manifest, SignedText(manifest, "file:ver.ini"), false},
        {"comment with another version", manifest, SignedText(manifest, "version:2.1"), false},
        {"comment with a longer version", manifest, SignedText(manifest, "version:2.20"), false},
        {"no signature", manifest, "", false},
        {"signed but malformed", "2.2\n", SignedText("2.2\n", "version:2.2"), false},
    };
    for (const Case& c : cases) {
        const auto checked = CheckReleaseManifest(c.text, c.signature, key_);
        EXPECT_EQ(checked.has_value(), c.trusted) << c.name;
        if (checked) {
            EXPECT_EQ(checked->version, "2.2") << c.name;
        }
    }
}

TEST(ReleaseManifestTest, AFileMatchesOnlyWithItsSizeAndHash) {
    ScratchDir dir;
    // 18 bytes with CR LF and a NUL; the NUL is appended as a separate string so it is not lost at
    // the end of a literal.
    const std::string bytes = "PK\x03\x04 archive\r\n" + std::string(1, '\0') + "end";
    const auto manifest = ParseReleaseManifest(ReleaseSigner::ManifestFor("2.2", bytes));
    ASSERT_TRUE(manifest);
    WriteText(dir / "a.zip", bytes);
    EXPECT_TRUE(FileMatchesManifest(dir / "a.zip", *manifest));
    std::string changed = bytes;
    // One flipped bit at byte 5 keeps the size but breaks the hash; one extra byte breaks the
    // size.
    changed[5] ^= 1;
    WriteText(dir / "a.zip", changed);
    EXPECT_FALSE(FileMatchesManifest(dir / "a.zip", *manifest));
    WriteText(dir / "a.zip", bytes + "x");
    EXPECT_FALSE(FileMatchesManifest(dir / "a.zip", *manifest));
    // A file that does not exist never matches.
    EXPECT_FALSE(FileMatchesManifest(dir / "missing.zip", *manifest));
}

}  // namespace
}  // namespace zamo::test
