/*
 * Packs the advertising picture and texts into a fixed zero-filled record, enciphers it whole with
 * an AES-192 CBC key derived from a passphrase, and writes it atomically; a file is read back by
 * deciphering it and checking the record's tags and lengths. AdvertKey derives the key schedules
 * and initial vector, and encipher_advert and decipher_advert wrap it for whole-block buffers.
 * save_advert_file chains build_advert_record, encipher_advert and the atomic write.
 * read_advert_file chains a bounded regular-file read, decipher_advert and parse_advert_record.
 * choose_advert_picture fills the AdvertPicture that a later save packs, and it does so only when
 * the picture is accepted.
 */
#include "calibration/advert_record.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "core/atomic_file.h"
#include "core/byte_image.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::calibration {

namespace {

// Overwrites key material so that it does not linger in memory; volatile keeps the stores.
void wipe(void* data, std::size_t size) {
    // Stores through a volatile pointer count as observable, so the compiler cannot drop the
    // zeroing of a buffer that is about to go out of scope.
    auto* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// The key schedule and initial vector of a passphrase, cleared when it goes.
class AdvertKey {
  public:
    // The SHA-1 digest of the passphrase fills the first 20 of the 24 key bytes and the rest stay
    // zero. Both schedules are built from that key, then the raw key and the hash state are wiped.
    // The initial vector is the zero block enciphered once under the encryption schedule.
    explicit AdvertKey(std::string_view passphrase) {
        sha1_ctx hash;
        sha1_init(&hash);
        sha1_update(&hash, passphrase.size(), reinterpret_cast<const std::uint8_t*>(passphrase.data()));
        std::array<std::uint8_t, AES192_KEY_SIZE> key{};  // digest, then 4 zero bytes
        sha1_digest(&hash, SHA1_DIGEST_SIZE, key.data());
        wipe(&hash, sizeof hash);
        aes192_set_encrypt_key(&encrypt_, key.data());
        aes192_set_decrypt_key(&decrypt_, key.data());
        wipe(key.data(), key.size());
        const std::array<std::uint8_t, AES_BLOCK_SIZE> zero{};
        aes192_encrypt(&encrypt_, AES_BLOCK_SIZE, iv_.data(), zero.data());
    }
    // Clears both schedules and the initial vector, so no key material outlives the object;
    // copying is deleted so that no unwiped copy can exist.
    ~AdvertKey() {
        wipe(&encrypt_, sizeof encrypt_);
        wipe(&decrypt_, sizeof decrypt_);
        wipe(iv_.data(), iv_.size());
    }
    AdvertKey(const AdvertKey&) = delete;
    AdvertKey& operator=(const AdvertKey&) = delete;

    // cbc_encrypt overwrites the vector it is given with the last cipher block, so each call works
    // on a copy and iv_ stays the same from call to call. The length must be a whole number of
    // 16-byte blocks, which the callers check.
    void encipher(std::span<const std::uint8_t> in, std::uint8_t* out) {
        std::array<std::uint8_t, AES_BLOCK_SIZE> iv = iv_;
        cbc_encrypt(&encrypt_, reinterpret_cast<nettle_cipher_func*>(aes192_encrypt), AES_BLOCK_SIZE,
                    iv.data(), in.size(), out, in.data());
        wipe(iv.data(), iv.size());
    }
    // Mirrors encipher with the decryption schedule and starts from the same derived vector, so it
    // undoes encipher for the same passphrase.
    void decipher(std::span<const std::uint8_t> in, std::uint8_t* out) {
        std::array<std::uint8_t, AES_BLOCK_SIZE> iv = iv_;
        cbc_decrypt(&decrypt_, reinterpret_cast<nettle_cipher_func*>(aes192_decrypt), AES_BLOCK_SIZE,
                    iv.data(), in.size(), out, in.data());
        wipe(iv.data(), iv.size());
    }

  private:
    aes192_ctx encrypt_{};
    aes192_ctx decrypt_{};
    std::array<std::uint8_t, AES_BLOCK_SIZE> iv_{};
};

std::string cut(const std::string& text, std::size_t room) {
    return text.size() > room ? text.substr(0, room) : text;
}

}  // namespace

// The image starts as 400,000 zero bytes. A picture over 200,000 bytes is cut to 200,000, and
// since its data starts at byte 200,000 it then fills the record exactly to its end. The three
// texts are cut to their rooms before they are put; the picture name is passed as it is.
std::vector<std::uint8_t> build_advert_record(const AdvertPicture& picture, const AdvertTexts& texts) {
    using namespace advert;
    core::ByteImage record(kAdvertRecordSize);
    record.put_int32(kTagA, kTagAValue);
    record.put_int32(kTagB, kTagBValue);
    record.put_int32(kTagC, kTagCValue);
    const std::size_t picture_size = std::min<std::size_t>(picture.bytes.size(), kAdvertPictureLimit);
    record.put_int32(kPictureSize, static_cast<std::int32_t>(picture_size));
    record.put_bytes(kPictureData, picture.bytes.data(), picture_size);
    record.put_text(kPictureName, kPictureNameLength, kPictureNameRoom, picture.name);
    record.put_int32(kPictureWidth, picture.width);
    record.put_int32(kPictureHeight, picture.height);
    record.put_text(kCompany, kCompanyLength, kCompanyRoom, cut(texts.company, kCompanyRoom));
    record.put_text(kProduct, kProductLength, kProductRoom, cut(texts.product, kProductRoom));
    record.put_text(kWebsite, kWebsiteLength, kWebsiteRoom, cut(texts.website, kWebsiteRoom));
    return std::move(record.bytes());
}

// Checks the size first, then the three tags and every stored length. A length is accepted only
// from 0 to its room, so a negative or oversized value is refused before any bytes are copied.
AdvertRecordRead parse_advert_record(std::span<const std::uint8_t> bytes) {
    using namespace advert;
    AdvertRecordRead read;
    if (bytes.size() != kAdvertRecordSize) {
        read.error = "Not an advertising record: " + std::to_string(bytes.size()) + " bytes instead of " +
                     std::to_string(kAdvertRecordSize);
        return read;
    }
    const core::ByteImage record(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const auto length_in = [&record](std::size_t offset, std::size_t room) {
        const std::int32_t length = record.get_int32(offset);
        return length >= 0 && static_cast<std::size_t>(length) <= room;
    };
    // The cipher carries no check of its own, so a wrong passphrase deciphers to bytes whose tags
    // almost surely differ from 20, 21 and 22, and it is reported the same way as damage.
    if (record.get_int32(kTagA) != kTagAValue || record.get_int32(kTagB) != kTagBValue ||
        record.get_int32(kTagC) != kTagCValue || !length_in(kPictureSize, kAdvertPictureLimit) ||
        !length_in(kPictureNameLength, kPictureNameRoom) || !length_in(kCompanyLength, kCompanyRoom) ||
        !length_in(kProductLength, kProductRoom) || !length_in(kWebsiteLength, kWebsiteRoom)) {
        read.error = "Not an advertising record (a damaged file, or another passphrase)";
        return read;
    }
    // The size was checked to be at most 200,000, so a copy that starts at byte 200,000 ends no
    // later than byte 400,000, inside the record.
    const auto size = static_cast<std::size_t>(record.get_int32(kPictureSize));
    read.picture.bytes.assign(bytes.begin() + kPictureData, bytes.begin() + kPictureData + size);
    read.picture.name = record.get_text(kPictureName, kPictureNameLength, kPictureNameRoom);
    read.picture.width = record.get_int32(kPictureWidth);
    read.picture.height = record.get_int32(kPictureHeight);
    read.texts.company = record.get_text(kCompany, kCompanyLength, kCompanyRoom);
    read.texts.product = record.get_text(kProduct, kProductLength, kProductRoom);
    read.texts.website = record.get_text(kWebsite, kWebsiteLength, kWebsiteRoom);
    return read;
}

std::optional<std::vector<std::uint8_t>> encipher_advert(std::span<const std::uint8_t> bytes,
                                                         std::string_view passphrase) {
    if (bytes.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    std::vector<std::uint8_t> out(bytes.size());
    AdvertKey key(passphrase);
    key.encipher(bytes, out.data());
    return out;
}

std::optional<std::vector<std::uint8_t>> decipher_advert(std::span<const std::uint8_t> bytes,
                                                         std::string_view passphrase) {
    if (bytes.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    std::vector<std::uint8_t> out(bytes.size());
    AdvertKey key(passphrase);
    key.decipher(bytes, out.data());
    return out;
}

std::optional<std::string> save_advert_file(const std::filesystem::path& data_folder,
                                            const AdvertPicture& picture, const AdvertTexts& texts,
                                            std::string_view passphrase) {
    // The passphrase is checked before the record is built, so nothing is enciphered or written
    // without one.
    if (passphrase.empty()) return std::string(kAdvertNoPassphrase);
    std::vector<std::uint8_t> record = build_advert_record(picture, texts);
    std::optional<std::vector<std::uint8_t>> enciphered = encipher_advert(record, passphrase);
    // The plain record is wiped as soon as it has been enciphered, before either outcome is
    // handled.
    wipe(record.data(), record.size());
    if (!enciphered) return std::string(kAdvertFileError);
    // write_file_atomically returns an error text when it fails. That text is dropped and the
    // generic file error is returned in its place. The new file is readable by its owner only.
    if (core::write_file_atomically(data_folder / kAdvertFileName, *enciphered,
                                    core::NewFileMode::owner_only_always))
        return std::string(kAdvertFileError);
    return std::nullopt;
}

AdvertRecordRead read_advert_file(const std::filesystem::path& file, std::string_view passphrase) {
    AdvertRecordRead read;
    // A regular file only, read without blocking and no further than one byte past a record.
    const core::RegularFileBytes bytes = core::read_regular_file(file, kAdvertRecordSize + 1);
    if (!bytes.ok()) {
        read.error = "Cannot read " + platform::path_text(file) + ": " + bytes.reason;
        return read;
    }
    // Both the size the file reports and the number of bytes actually read must be exactly
    // 400,000.
    if (bytes.file_size != kAdvertRecordSize || bytes.bytes.size() != kAdvertRecordSize) {
        read.error = platform::path_text(file) +
                     " is not an advertising file: " + std::to_string(bytes.file_size) +
                     " bytes instead of " + std::to_string(kAdvertRecordSize);
        return read;
    }
    // After the size check the buffer is 25,000 whole blocks, so decipher_advert always returns
    // bytes and the dereference below has a value.
    std::optional<std::vector<std::uint8_t>> plain = decipher_advert(bytes.bytes, passphrase);
    read = parse_advert_record(*plain);
    if (read.error) read.error = platform::path_text(file) + ": " + *read.error;
    return read;
}

std::string advert_picture_too_big_message(const std::string& txt_file_size_not_greater_than) {
    // The 200 KB in the message matches kAdvertPictureLimit of 200,000 bytes, but it is fixed text
    // and is not derived from the constant.
    return txt_file_size_not_greater_than + " " + "200" + "KB";
}

AdvertPictureChoice choose_advert_picture(const std::filesystem::path& file, std::string name,
                                          const PictureDecoder& decode, const std::string& too_big_message,
                                          AdvertPicture& picture) {
    AdvertPictureChoice choice;
    // The file is read first, as a regular file without blocking and no further than one byte past the
    // limit, so that the decoder only ever opens a file that is one.
    core::RegularFileBytes read = core::read_regular_file(file, kAdvertPictureLimit + 1);
    if (!read.ok()) {
        choice.outcome = AdvertPictureChoice::Outcome::unreadable;
        choice.message = "Cannot read " + platform::path_text(file) + ": " + read.reason;
        return choice;
    }
    // The reported file_size is compared, not the bytes read. Reading stops one byte past the
    // limit, so a 300,000-byte file reads 200,001 bytes but reports 300,000.
    if (read.file_size > kAdvertPictureLimit) {
        choice.outcome = AdvertPictureChoice::Outcome::too_big;
        choice.message = too_big_message;
        return choice;
    }
    std::string decode_error;
    // decode gets the path, not the bytes already read; when it returns nothing, its error text
    // becomes the message.
    const std::optional<PictureSize> dimensions = decode(file, decode_error);
    if (!dimensions) {
        choice.outcome = AdvertPictureChoice::Outcome::undecodable;
        choice.message = decode_error;
        return choice;
    }
    // `picture` is replaced only here, so every refusal above leaves the earlier picture as it
    // was. The stored bytes are the ones whose size was checked, and the outcome stays taken with
    // an empty message.
    picture.bytes = std::move(read.bytes);
    picture.name = std::move(name);
    picture.width = dimensions->width;
    picture.height = dimensions->height;
    return choice;
}

}  // namespace spiro::calibration
