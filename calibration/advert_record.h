#pragma once
// The advertising record: a picture, a company name, a product name and a web address packed into one
// fixed record of 400,000 bytes for a reseller's splash screen, enciphered whole into "edata.dat" in the data
// folder. Integers are int32 little-endian; texts are Windows-1252 bytes without terminator, each with its
// length stored apart. Every byte that no field sets is 0: the record is built from zeros at each save.
//
// The cipher is AES-192 in CBC mode without padding (the record is 25,000 blocks). The key is the 20-byte
// SHA-1 digest of the passphrase followed by 4 zero bytes; the initial vector is the encryption of a zero
// block under that key. The passphrase is a setting (service.conf); nothing here holds one, and the plain
// record never touches the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::calibration {

inline constexpr std::size_t kAdvertRecordSize = 400000;
inline constexpr std::uintmax_t kAdvertPictureLimit = 200000;  // bytes of the picture file
inline constexpr char kAdvertFileName[] = "edata.dat";

// Field offsets of the record.
namespace advert {
inline constexpr std::size_t kTagA = 20, kTagB = 30, kTagC = 40;
inline constexpr std::int32_t kTagAValue = 20, kTagBValue = 21, kTagCValue = 22;
inline constexpr std::size_t kPictureSize = 100;
inline constexpr std::size_t kPictureNameLength = 110;
inline constexpr std::size_t kPictureWidth = 120;
inline constexpr std::size_t kPictureHeight = 130;
inline constexpr std::size_t kPictureName = 200;
inline constexpr std::size_t kPictureNameRoom = 710;
inline constexpr std::size_t kCompanyLength = 910;
inline constexpr std::size_t kProductLength = 920;
inline constexpr std::size_t kWebsiteLength = 930;
inline constexpr std::size_t kCompany = 1000;
inline constexpr std::size_t kCompanyRoom = 200;
inline constexpr std::size_t kProduct = 1200;
inline constexpr std::size_t kProductRoom = 200;
inline constexpr std::size_t kWebsite = 1400;
inline constexpr std::size_t kPictureData = 200000;
inline constexpr std::size_t kWebsiteRoom = kPictureData - kWebsite;  // up to the picture area
}  // namespace advert

// The picture last accepted in this run: the file's bytes as they are, its full name (Windows-1252) and its
// size in pixels. Empty until a picture is accepted.
struct AdvertPicture {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The three texts of the record (Windows-1252). A text longer than its room is cut to its room.
struct AdvertTexts {
    std::string company;
    std::string product;
    std::string website;
};

// The 400,000-byte plain record.
std::vector<std::uint8_t> build_advert_record(const AdvertPicture& picture, const AdvertTexts& texts);

// What a plain record holds, read by its lengths; `error` when the bytes are not such a record (wrong size,
// tags missing, a length outside its room). Service tools and tests read records back through this.
struct AdvertRecordRead {
    AdvertPicture picture;
    AdvertTexts texts;
    std::optional<std::string> error;
};
AdvertRecordRead parse_advert_record(std::span<const std::uint8_t> record);

// The cipher over whole blocks: `bytes` must be a multiple of 16 bytes long (a record always is); otherwise
// nothing is returned. The key material is cleared before return.
std::optional<std::vector<std::uint8_t>> encipher_advert(std::span<const std::uint8_t> bytes,
                                                         std::string_view passphrase);
std::optional<std::vector<std::uint8_t>> decipher_advert(std::span<const std::uint8_t> bytes,
                                                         std::string_view passphrase);

// Messages of Save.
inline constexpr char kAdvertNoPassphrase[] =
    "No passphrase for the advertising file is set (advert_passphrase in service.conf). Nothing was saved.";
inline constexpr char kAdvertFileError[] = "File IO error";

// Save: builds the record, enciphers it in memory and writes "edata.dat" in `data_folder` through a
// temporary file and a rename. An empty passphrase writes nothing. Returns the message to show, or nothing.
std::optional<std::string> save_advert_file(const std::filesystem::path& data_folder,
                                            const AdvertPicture& picture, const AdvertTexts& texts,
                                            std::string_view passphrase);

// Reads "edata.dat" (or any such file) back: deciphers and parses it. A file of the wrong size, or one that
// deciphers to no record (a damaged file or another passphrase), gives an error.
AdvertRecordRead read_advert_file(const std::filesystem::path& file, std::string_view passphrase);

// Choosing a picture: the file's size is checked before anything else; a file over the limit is refused
// with `too_big_message` (a warning) and the picture kept so far stays. `decode` gives the picture's width
// and height, or the decoder's error message. `name` is the file's name as shown and stored (Windows-1252).
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
struct AdvertPictureChoice {
    enum class Outcome { taken, too_big, undecodable, unreadable };
    Outcome outcome = Outcome::taken;
    std::string message;  // for every outcome but `taken`
};
using PictureDecoder =
    std::function<std::optional<PictureSize>(const std::filesystem::path&, std::string& error)>;
AdvertPictureChoice choose_advert_picture(const std::filesystem::path& file, std::string name,
                                          const PictureDecoder& decode, const std::string& too_big_message,
                                          AdvertPicture& picture);

// The warning of a picture over the limit: the language's text, " 200" and "KB".
std::string advert_picture_too_big_message(const std::string& txt_file_size_not_greater_than);

}  // namespace spiro::calibration
