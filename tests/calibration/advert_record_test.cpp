// The advertising record and its file: the layout, the picture limit, Save's refusals, and the cipher
// checked against the published AES-192 and SHA-1 examples and against the openssl command line.
#include "calibration/advert_record.h"

#include <gtest/gtest.h>
#include <nettle/aes.h>
#include <nettle/sha1.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/byte_image.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::calibration {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two hex digits at a time, so "0a1" gives the single byte 0x0a because the i + 1 bound
// drops an odd last digit. A pair that does not start with a hex digit makes std::stoi throw.
Bytes from_hex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Writes lowercase hex, high nibble first: the byte 0xAB becomes "ab", matching the lowercase
// constants it is compared with.
std::string to_hex(const std::uint8_t* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// A decoder that takes every file as a 40 x 30 picture.
std::optional<PictureSize> any_picture(const std::filesystem::path&, std::string&) {
    return PictureSize{40, 30};
}

// Writes size copies of fill, giving files of an exact size for the limit tests.
void write_bytes(const std::filesystem::path& file, std::size_t size, std::uint8_t fill) {
    test::write_file_bytes(file, std::vector<unsigned char>(size, fill));
}

// The key of passphrase "abc": its SHA-1 digest (FIPS 180's example, a9993e36...) and four zero bytes.
const std::string kAbcKeyHex = "a9993e364706816aba3e25717850c26c9cd0d89d00000000";

// Checks nettle's AES-192 and SHA-1 on their own against known answers, so a failure in the advert
// tests points at the record code and not the library.
TEST(AdvertCipher, TheBuildingBlocksGiveThePublishedExamples) {
    // FIPS-197 appendix C.2: AES-192.
    aes192_ctx ctx;
    aes192_set_encrypt_key(&ctx, from_hex("00409c63d0243109bd5b24f2db8e7218a2f4230f377e400e").data());
    const Bytes plain = from_hex("00112233445566778899aabbccddeeff");
    std::array<std::uint8_t, 16> out{};
    aes192_encrypt(&ctx, 16, out.data(), plain.data());
    EXPECT_EQ(to_hex(out.data(), 16), "dda97ca4864cdfe06eaf70a0ec0d7191");
    // FIPS 180: SHA-1 of "abc".
    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, 3, reinterpret_cast<const std::uint8_t*>("abc"));
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_digest(&hash, SHA1_DIGEST_SIZE, digest.data());
    // Adding eight zero hex digits to the 40-digit digest makes the 48 digits of a 192-bit key.
    EXPECT_EQ(to_hex(digest.data(), digest.size()) + "00000000", kAbcKeyHex);
}

// Builds two CBC blocks by hand with nettle and compares them with encipher_advert. This fixes the
// mode, the key and the starting vector the record cipher uses, and then checks that
// decipher_advert reverses it.
TEST(AdvertCipher, IsCbcUnderTheDigestKeyWithTheEncryptedZeroBlockAsVector) {
    // Two blocks by hand: IV = E(0), C1 = E(P1 xor IV), C2 = E(P2 xor C1).
    aes192_ctx ctx;
    aes192_set_encrypt_key(&ctx, from_hex(kAbcKeyHex).data());
    Bytes plain(32);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::array<std::uint8_t, 16> iv{}, block{}, c1{}, c2{};
    // block is still all zeros here, so iv receives the encryption of the zero block.
    aes192_encrypt(&ctx, 16, iv.data(), block.data());
    for (int i = 0; i < 16; ++i) block[i] = plain[i] ^ iv[i];
    aes192_encrypt(&ctx, 16, c1.data(), block.data());
    // This is the chaining step: the second plaintext block is XORed with the first cipher block,
    // not with the vector.
    for (int i = 0; i < 16; ++i) block[i] = plain[16 + i] ^ c1[i];
    aes192_encrypt(&ctx, 16, c2.data(), block.data());

    const std::optional<Bytes> enciphered = encipher_advert(plain, "abc");
    ASSERT_TRUE(enciphered);
    ASSERT_EQ(enciphered->size(), 32u);
    EXPECT_EQ(to_hex(enciphered->data(), 16), to_hex(c1.data(), 16));
    EXPECT_EQ(to_hex(enciphered->data() + 16, 16), to_hex(c2.data(), 16));
    EXPECT_EQ(decipher_advert(*enciphered, "abc"), plain);
    // Only whole blocks: the record is 25,000 of them.
    EXPECT_FALSE(encipher_advert(Bytes(17), "abc"));
}

// Cross-checks with a separate implementation: openssl enc, given the same key, the computed
// vector and -nopad, must produce the same four blocks. The test is skipped where openssl is not
// installed.
TEST(AdvertCipher, MatchesTheOpensslCommandLine) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    test::TempFolder folder;
    Bytes plain(64);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(255 - i);
    test::write_file_bytes(folder / "plain", std::vector<unsigned char>(plain.begin(), plain.end()));
    aes192_ctx ctx;
    aes192_set_encrypt_key(&ctx, from_hex(kAbcKeyHex).data());
    std::array<std::uint8_t, 16> iv{}, zero{};
    aes192_encrypt(&ctx, 16, iv.data(), zero.data());
    // Paths are single-quoted so a temporary folder with spaces stays one argument. -nopad stops
    // openssl adding a padding block to the 64 bytes.
    const std::string command = "openssl enc -aes-192-cbc -nopad -K " + kAbcKeyHex + " -iv " +
                                to_hex(iv.data(), iv.size()) + " -in '" + (folder / "plain").string() +
                                "' -out '" + (folder / "cipher").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<unsigned char> expected = test::read_file_bytes(folder / "cipher");
    EXPECT_EQ(encipher_advert(plain, "abc"), Bytes(expected.begin(), expected.end()));
}

// Builds the 400,000-byte record and reads each field back at its fixed offset. Tags 20, 21 and 22
// sit at 20, 30 and 40, the picture size, name length, width and height at 100 to 130, and the
// text lengths at 910 to 930. The texts start at 200 (name), 1000, 1200 and 1400, and the picture
// at 200000.
TEST(AdvertRecord, LayoutOfTagsLengthsTextsAndPicture) {
    AdvertPicture picture;
    picture.bytes = {0x89, 'P', 'N', 'G'};
    picture.name = "/home/a/logo.png";
    picture.width = 640;
    picture.height = 480;
    // A company name longer than its room of 200 is cut to it.
    const AdvertTexts texts{std::string(230, 'C'), "Spirometer", "www.example.org"};
    const Bytes bytes = build_advert_record(picture, texts);
    ASSERT_EQ(bytes.size(), 400000u);
    const core::ByteImage record(bytes);
    EXPECT_EQ(record.get_int32(20), 20);
    EXPECT_EQ(record.get_int32(30), 21);
    EXPECT_EQ(record.get_int32(40), 22);
    EXPECT_EQ(record.get_int32(100), 4);
    EXPECT_EQ(record.get_int32(110), 16);
    EXPECT_EQ(record.get_int32(120), 640);
    EXPECT_EQ(record.get_int32(130), 480);
    EXPECT_EQ(record.get_text_of_length(200, 16, 710), "/home/a/logo.png");
    EXPECT_EQ(record.get_int32(910), 200);
    EXPECT_EQ(record.get_int32(920), 10);
    EXPECT_EQ(record.get_int32(930), 15);
    EXPECT_EQ(record.get_text_of_length(1000, 200, 200), std::string(200, 'C'));
    EXPECT_EQ(record.get_byte(1200), 'S');
    EXPECT_EQ(record.get_text_of_length(1400, 15, 1000), "www.example.org");
    // The picture's first and last bytes land at 200000 and 200003, so picture data begins exactly
    // at offset 200000.
    EXPECT_EQ(record.get_byte(200000), 0x89);
    EXPECT_EQ(record.get_byte(200003), 'G');
    // Everything no field sets is zero.
    std::size_t nonzero = 0;
    for (const std::uint8_t b : bytes) nonzero += b != 0 ? 1 : 0;
    // Tags 3; picture size, name length, company, product and web lengths one byte each (5); width 640 =
    // 0x280 and height 480 = 0x1E0 two each (4); the name 16, company 200, product 10, web address 15 and
    // picture 4 bytes.
    EXPECT_EQ(nonzero, 3u + 5u + 4u + 16u + 200u + 10u + 15u + 4u);
}

// 200,000 bytes is accepted and 200,001 is refused, so the limit includes its own value. The
// refusal message is the given prefix with " 200KB" appended.
TEST(AdvertPictureChoice, TheSizeLimitIsTwoHundredThousandBytes) {
    test::TempFolder folder;
    write_bytes(folder / "fits.png", 200000, 0xAB);
    write_bytes(folder / "big.png", 200001, 0xCD);
    const std::string too_big = advert_picture_too_big_message("The file size must not be greater than");
    EXPECT_EQ(too_big, "The file size must not be greater than 200KB");

    AdvertPicture picture;
    AdvertPictureChoice choice =
        choose_advert_picture(folder / "fits.png", "fits.png", any_picture, too_big, picture);
    // A taken choice copies the file's bytes and the decoder's width into picture.
    EXPECT_EQ(choice.outcome, AdvertPictureChoice::Outcome::taken);
    EXPECT_EQ(picture.bytes.size(), 200000u);
    EXPECT_EQ(picture.width, 40);

    choice = choose_advert_picture(folder / "big.png", "big.png", any_picture, too_big, picture);
    EXPECT_EQ(choice.outcome, AdvertPictureChoice::Outcome::too_big);
    EXPECT_EQ(choice.message, too_big);
    EXPECT_EQ(picture.name, "fits.png");  // the picture kept so far stays
    EXPECT_EQ(picture.bytes.size(), 200000u);

    // A file the decoder cannot read ends the choice with its message; the kept picture stays.
    const PictureDecoder refuses = [](const std::filesystem::path&, std::string& error) {
        error = "Unsupported image format";
        return std::optional<PictureSize>();
    };
    // The decoder is asked even for a file under the limit, and its error text becomes the message
    // unchanged.
    choice = choose_advert_picture(folder / "fits.png", "other.png", refuses, too_big, picture);
    EXPECT_EQ(choice.outcome, AdvertPictureChoice::Outcome::undecodable);
    EXPECT_EQ(choice.message, "Unsupported image format");
    EXPECT_EQ(picture.name, "fits.png");
}

// Each test gets a fresh temporary folder. folder_names lists it sorted, so checks for stray files
// do not depend on directory order.
class AdvertFileTest : public ::testing::Test {
  protected:
    std::vector<std::string> folder_names() const { return test::sorted_file_names(folder.path()); }
    test::TempFolder folder;
};

TEST_F(AdvertFileTest, SavedFileDeciphersToTheRecordByteForByte) {
    AdvertPicture picture;
    write_bytes(folder / "logo.bmp", 1234, 0x5A);
    ASSERT_EQ(choose_advert_picture(folder / "logo.bmp", "logo.bmp", any_picture, "too big", picture).outcome,
              AdvertPictureChoice::Outcome::taken);
    const AdvertTexts first{"A long company name", "Spirometer", "www.example.org"};
    const AdvertTexts second{"Short", "Spirometer", "www.example.org"};
    // save_advert_file returns no value on success and an error text otherwise, hence
    // ASSERT_FALSE. Saving twice shows that the second save replaces edata.dat.
    ASSERT_FALSE(save_advert_file(folder.path(), picture, first, "secret"));
    ASSERT_FALSE(save_advert_file(folder.path(), picture, second, "secret"));
    // Only the enciphered file is there, never a plain copy.
    for (const std::string& name : folder_names())
        EXPECT_TRUE(name == "edata.dat" || name == "logo.bmp") << name;

    const std::vector<unsigned char> file = test::read_file_bytes(folder / "edata.dat");
    // The file is exactly the record size, so enciphering adds no padding or header bytes.
    ASSERT_EQ(file.size(), 400000u);
    const std::optional<Bytes> plain = decipher_advert(Bytes(file.begin(), file.end()), "secret");
    ASSERT_TRUE(plain);
    // Rebuilt from zeros at each save: the second save's record exactly, picture kept from the choice.
    EXPECT_EQ(*plain, build_advert_record(picture, second));
    const core::ByteImage record(*plain);
    EXPECT_EQ(record.get_int32(20), 20);
    EXPECT_EQ(record.get_int32(30), 21);
    EXPECT_EQ(record.get_int32(40), 22);
    // Offset 100 holds the picture byte count, 1234, and the picture's last byte sits at 200000 +
    // 1233.
    EXPECT_EQ(record.get_int32(100), 1234);
    EXPECT_EQ(record.get_byte(200000 + 1233), 0x5A);

    // Reading goes through the file and the passphrase and must return the second texts and the
    // chosen picture with no error.
    const AdvertRecordRead read = read_advert_file(folder / "edata.dat", "secret");
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.texts.company, "Short");
    EXPECT_EQ(read.picture.name, "logo.bmp");
    EXPECT_EQ(read.picture.width, 40);
    EXPECT_EQ(read.picture.bytes.size(), 1234u);
}

TEST_F(AdvertFileTest, WithoutAPictureTheRecordHoldsNone) {
    // An empty AdvertPicture still saves, and reads back with an empty name, zero sizes and no
    // bytes.
    ASSERT_FALSE(save_advert_file(folder.path(), AdvertPicture{}, AdvertTexts{"C", "P", "W"}, "secret"));
    const AdvertRecordRead read = read_advert_file(folder / "edata.dat", "secret");
    ASSERT_FALSE(read.error);
    EXPECT_TRUE(read.picture.bytes.empty());
    EXPECT_EQ(read.picture.name, "");
    EXPECT_EQ(read.picture.width, 0);
    EXPECT_EQ(read.picture.height, 0);
}

// Both refusals return their message and leave the folder as it was. It stays empty when there is
// no passphrase, and holds only the blocking file when the data folder path is a regular file.
TEST_F(AdvertFileTest, RefusalsWriteNothing) {
    // No passphrase set.
    EXPECT_EQ(save_advert_file(folder.path(), AdvertPicture{}, AdvertTexts{}, ""),
              std::string(kAdvertNoPassphrase));
    EXPECT_TRUE(folder_names().empty());
    // A data folder that cannot be written into (a file stands where it should be; this holds for every
    // user, root too).
    test::write_file_bytes(folder / "not a folder", {1, 2, 3});
    EXPECT_EQ(save_advert_file(folder / "not a folder", AdvertPicture{}, AdvertTexts{}, "secret"),
              std::string("File IO error"));
    EXPECT_EQ(folder_names(), std::vector<std::string>{"not a folder"});
}

TEST_F(AdvertFileTest, WrongPassphraseOrDamagedFileGiveAClearError) {
    ASSERT_FALSE(save_advert_file(folder.path(), AdvertPicture{}, AdvertTexts{"C", "P", "W"}, "secret"));
    // The passphrase differs only in case, which gives a different SHA-1 key. The reader must
    // report the resulting bytes as not a record instead of returning them.
    AdvertRecordRead read = read_advert_file(folder / "edata.dat", "Secret");
    ASSERT_TRUE(read.error);
    EXPECT_NE(read.error->find("Not an advertising record"), std::string::npos) << *read.error;

    std::vector<unsigned char> bytes = test::read_file_bytes(folder / "edata.dat");
    // A file cut to 399000 bytes must be reported with its actual size in the message.
    bytes.resize(399000);
    test::write_file_bytes(folder / "short.dat", bytes);
    read = read_advert_file(folder / "short.dat", "secret");
    ASSERT_TRUE(read.error);
    EXPECT_NE(read.error->find("399000 bytes"), std::string::npos) << *read.error;

    // A missing file is also an error, not an empty record.
    read = read_advert_file(folder / "missing.dat", "secret");
    EXPECT_TRUE(read.error);
}

TEST_F(AdvertFileTest, SomethingElseInAFilesPlaceIsRefusedAtOnce) {
    bool decoder_called = false;
    const PictureDecoder decoder = [&](const std::filesystem::path&, std::string&) {
        decoder_called = true;  // it would open the file itself and could block there
        return std::optional<PictureSize>(PictureSize{1, 1});
    };
    // Each kind in kNotAFile is put where the file should be. Both choosing and reading must
    // refuse it before the decoder runs and before any bytes are taken.
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        const auto file = folder / (std::string("x") + std::to_string(static_cast<int>(kind)));
        test::put_not_a_file(file, kind);
        AdvertPicture picture;
        const AdvertPictureChoice choice = choose_advert_picture(file, "x", decoder, "too big", picture);
        EXPECT_EQ(choice.outcome, AdvertPictureChoice::Outcome::unreadable) << choice.message;
        EXPECT_FALSE(decoder_called);
        EXPECT_TRUE(picture.bytes.empty());
        const AdvertRecordRead read = read_advert_file(file, "secret");
        ASSERT_TRUE(read.error);
        EXPECT_NE(read.error->find("Cannot read"), std::string::npos) << *read.error;
    }
}

}  // namespace
}  // namespace spiro::calibration
