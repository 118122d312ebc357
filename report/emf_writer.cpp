/*
 * Serialises one report page into Enhanced Metafile bytes whose logical unit is one report unit.
 * page_to_emf calls start and then turns each DrawOp into GDI records through EmfBuilder. The
 * builder remembers the selected pen, brush, font, text colour, background mode and current
 * position, so repeated state emits no record. Each record is assembled in a Record whose size is
 * patched when it is finished. finish appends the end-of-file record and puts the header, with the
 * total size and record count, in front of the body. PNG and JPEG files are embedded whole as
 * device-independent bitmaps; BMP files are split into header and bits.
 */
#include "report/emf_writer.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/jpeg_decoder.h"

namespace spiro::report {

namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// Stock objects are selected by these handles with no create record, and replace does not delete
// them.
constexpr std::uint32_t kNullBrush = 0x80000005;  // stock objects
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kPsSolid = 0, kPsNull = 5;
constexpr std::uint32_t kBsSolid = 0;
constexpr std::uint32_t kTransparent = 1, kOpaque = 2;
constexpr std::uint32_t kBiRgb = 0, kBiJpeg = 4, kBiPng = 5;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// Object slots: each kind alternates between two, so a new object is selected before the old one is deleted.
constexpr std::uint32_t kPenSlot = 1, kBrushSlot = 3, kFontSlot = 5, kHandles = 7;

// Builds one record as little-endian fields after an 8-byte type and size header, with the size
// left at zero until finish.
class Record {
  public:
    explicit Record(std::uint32_t type) { u32(type).u32(0); }
    Record& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Record& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Record& u16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Record& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    // Writes the float's bit pattern unchanged, as the text record's scale fields need.
    Record& f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Record& rect(const Rect& r) { return i32(r.left).i32(r.top).i32(r.right).i32(r.bottom); }
    Record& raw(std::span<const std::uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    Record& pad() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    // Pads first, then writes the padded length into bytes 4 to 7. The bytes are moved out, so a
    // Record is finished only once.
    std::vector<std::uint8_t> finish() {
        pad();
        const auto n = static_cast<std::uint32_t>(bytes_.size());
        for (int i = 0; i < 4; ++i) bytes_[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        return std::move(bytes_);
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Red goes in the low byte: red 255, green 128, blue 0 gives 0x000080FF.
std::uint32_t colorref(const Colour& c) {
    return c.red | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16);
}

// UTF-16 code units of a Windows-1252 text (every 1252 character lies in the basic plane).
std::u16string utf16_of(const std::string& text) {
    // Decodes the UTF-8 form back to code points. Sequences of one to three bytes cover every
    // Windows-1252 character, so 0x80 becomes E2 82 AC and then U+20AC.
    const std::string utf8 = platform::cp1252_to_utf8(text);
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return out;
}

// What an embedded picture is: its pixel size, its BITMAPINFO and bits, and the compression that names them.
struct Dib {
    // Pixel size, with the height made positive. A BMP's original height sign stays in info.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> info;  // BITMAPINFO (header and colour table)
    // Points into the Picture's own bytes, so the Picture must outlive the Dib.
    std::span<const std::uint8_t> bits;
};

// Big-endian read, for PNG's IHDR fields; le32 below reads the little-endian BMP headers.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// A 40-byte BITMAPINFOHEADER with one plane, bit count 0, and no resolution or colour table.
// image_size is the whole embedded file.
std::vector<std::uint8_t> info_header(std::int32_t width, std::int32_t height, std::uint32_t compression,
                                      std::uint32_t image_size) {
    Record r(0);  // used only as a byte builder; its first 8 bytes are dropped below
    r.u32(40)
        .i32(width)
        .i32(height)
        .u16(1)
        .u16(0)
        .u32(compression)
        .u32(image_size)
        .i32(0)
        .i32(0)
        .u32(0)
        .u32(0);
    std::vector<std::uint8_t> bytes = r.finish();
    return {bytes.begin() + 8, bytes.end()};
}

std::optional<Dib> dib_of(const Picture& picture) {
    const std::span<const std::uint8_t> b(picture.bytes);
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0) {
        // IHDR's width and height sit at bytes 16 and 20, after the 8-byte signature and the
        // chunk's length and type.
        const auto w = static_cast<std::int32_t>(be32(b, 16)), h = static_cast<std::int32_t>(be32(b, 20));
        if (w <= 0 || h <= 0) return std::nullopt;
        // The negative height marks a top-down image, and the whole file becomes the bits.
        return Dib{w, h, info_header(w, -h, kBiPng, static_cast<std::uint32_t>(b.size())), b};
    }
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) {
        const auto size = platform::jpeg_size(b);
        // A JPEG that platform::jpeg_size cannot size is not embedded.
        if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
        return Dib{size->width, size->height,
                   info_header(size->width, -size->height, kBiJpeg, static_cast<std::uint32_t>(b.size())), b};
    }
    if (b.size() >= 54 && b[0] == 'B' && b[1] == 'M') {
        // The bits start at the offset stored at byte 10. The BITMAPINFO, colour table included,
        // is everything between the 14-byte file header and that offset.
        const std::uint32_t offset = le32(b, 10);
        if (offset < 54 || offset >= b.size()) return std::nullopt;
        const auto w = static_cast<std::int32_t>(le32(b, 18)), h = static_cast<std::int32_t>(le32(b, 22));
        if (w <= 0 || h == 0) return std::nullopt;
        return Dib{w, h < 0 ? -h : h, {b.begin() + 14, b.begin() + offset}, b.subspan(offset)};
    }
    // Any other format yields no Dib, and write_picture then draws nothing.
    return std::nullopt;
}

// Accumulates one page's body records and counts them; finish builds the header around them.
class EmfBuilder {
  public:
    explicit EmfBuilder(const Rect& bounds) : bounds_(bounds) {}

    // Every body record passes through here, so records_ matches the body for the header's record
    // count.
    void add(Record&& record) {
        auto bytes = record.finish();
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        ++records_;
    }

    void select(std::uint32_t object) { add(std::move(Record(emr::kSelectObject).u32(object))); }

    // A pen equal to the selected one emits nothing. Otherwise the new pen is created in the other
    // pen slot and selected, and only then is the previous pen deleted.
    void use_pen(const Pen& pen) {
        if (pen_ && *pen_ == pen) return;
        const std::uint32_t slot = next_slot(kPenSlot, pen_slot_);
        add(std::move(Record(emr::kCreatePen)
                          .u32(slot)
                          .u32(pen.style == PenStyle::clear ? kPsNull : kPsSolid)
                          .i32(pen.width)
                          .i32(0)
                          .u32(colorref(pen.colour))));
        select(slot);
        replace(pen_slot_, slot);
        pen_ = pen;
    }
    // Forgetting the cached pen makes the next use_pen create and select its pen again, even when
    // it equals the last one.
    void use_null_pen() {
        select(kNullPen);
        pen_.reset();
    }

    void use_brush(const Brush& brush) {
        // A hollow brush is the stock null brush, selected once for a run of hollow brushes.
        if (brush.hollow) {
            if (!brush_hollow_) select(kNullBrush);
            brush_hollow_ = true;
            return;
        }
        // After a hollow brush, a solid one is recreated even in the cached colour, because the
        // stock brush is the one selected.
        if (!brush_hollow_ && brush_colour_ && *brush_colour_ == brush.colour) return;
        const std::uint32_t slot = next_slot(kBrushSlot, brush_slot_);
        add(std::move(
            Record(emr::kCreateBrushIndirect).u32(slot).u32(kBsSolid).u32(colorref(brush.colour)).u32(0)));
        select(slot);
        replace(brush_slot_, slot);
        brush_colour_ = brush.colour;
        brush_hollow_ = false;
    }

    void use_font(const Font& font) {
        if (font_ && *font_ == font) return;
        const std::uint32_t slot = next_slot(kFontSlot, font_slot_);
        Record r(emr::kExtCreateFontIndirectW);
        // A negative height asks for this character height (the em) rather than the cell height: 8
        // pt gives −lround(282.2) = −282.
        r.u32(slot)
            .i32(-static_cast<std::int32_t>(std::lround(em_units(font.size_pt))))  // character height
            .i32(0)
            .i32(0)
            .i32(0)
            .i32(font.bold ? 700 : 400)
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(0)  // ANSI character set
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(0);
        // The face field holds 32 UTF-16 units. At most 31 are kept, so a terminating zero always
        // remains.
        std::u16string face = utf16_of(font.name).substr(0, 31);
        face.resize(32, u'\0');
        for (char16_t c : face) r.u16(static_cast<std::uint16_t>(c));
        add(std::move(r));
        select(slot);
        replace(font_slot_, slot);
        font_ = font;
    }

    void text_colour(const Colour& colour) {
        if (text_colour_ && *text_colour_ == colour) return;
        add(std::move(Record(emr::kSetTextColor).u32(colorref(colour))));
        text_colour_ = colour;
    }

    // A hollow brush makes text transparent. A solid brush paints the text cell through opaque
    // mode in the brush colour. bk_mode_ starts at 0, which matches neither mode, so the first
    // call always emits the mode.
    void background(const Brush& brush) {
        const std::uint32_t mode = brush.hollow ? kTransparent : kOpaque;
        if (bk_mode_ != mode) add(std::move(Record(emr::kSetBkMode).u32(mode)));
        bk_mode_ = mode;
        if (!brush.hollow && (!bk_colour_ || *bk_colour_ != brush.colour)) {
            add(std::move(Record(emr::kSetBkColor).u32(colorref(brush.colour))));
            bk_colour_ = brush.colour;
        }
    }

    // Skipped when the position already equals p, so chained lines A→B and B→C emit one MoveToEx
    // and two LineTos.
    void move_to(const Point& p) {
        if (position_ && *position_ == p) return;
        add(std::move(Record(emr::kMoveToEx).i32(p.x).i32(p.y)));
        position_ = p;
    }
    void line_to(const Point& p) {
        add(std::move(Record(emr::kLineTo).i32(p.x).i32(p.y)));
        position_ = p;
    }

    // Called once, after all drawing. The header comes last because it needs the record count and
    // total size.
    std::vector<std::uint8_t> finish() {
        // No palette entries; 16 is the palette offset and 20 is this record's own size.
        add(std::move(Record(emr::kEof).u32(0).u32(16).u32(20)));
        Record header(emr::kHeader);
        // Bounds are inclusive, hence the −1. A 21000 × 29700 page gives a reference device of
        // 21000 × 29700 pixels and 210 × 297 mm.
        header.rect({bounds_.left, bounds_.top, bounds_.right - 1, bounds_.bottom - 1})
            .rect(bounds_)  // the frame, in hundredths of a millimetre
            .u32(kSignature)
            .u32(0x10000)
            .u32(0)  // total size, set below
            .u32(records_ + 1)
            .u16(static_cast<std::uint16_t>(kHandles))
            .u16(0)
            .u32(0)
            .u32(0)
            .u32(0)
            .i32(bounds_.right - bounds_.left)  // reference device: one pixel per report unit
            .i32(bounds_.bottom - bounds_.top)
            .i32((bounds_.right - bounds_.left) / 100)  // its size in millimetres
            .i32((bounds_.bottom - bounds_.top) / 100)
            .u32(0)
            .u32(0)
            .u32(0)
            .i32((bounds_.right - bounds_.left) * 10)  // and in micrometres
            .i32((bounds_.bottom - bounds_.top) * 10);
        std::vector<std::uint8_t> file = header.finish();
        file.insert(file.end(), body_.begin(), body_.end());
        const auto total = static_cast<std::uint32_t>(file.size());
        // Byte 48 holds the total size. It follows 8 bytes of type and size, 16 of bounds, 16 of
        // frame, the signature and the version.
        for (int i = 0; i < 4; ++i) file[48 + i] = static_cast<std::uint8_t>(total >> (8 * i));
        return file;
    }

  private:
    // No object yet (0) or first + 1 gives first, and first gives first + 1, so pens go 1, 2, 1,
    // 2.
    static std::uint32_t next_slot(std::uint32_t first, std::uint32_t current) {
        return current == first ? first + 1 : first;
    }
    // The old slot is deleted only after the new object is selected. The first object of a kind
    // has nothing to delete.
    void replace(std::uint32_t& current, std::uint32_t slot) {
        if (current != 0) add(std::move(Record(emr::kDeleteObject).u32(current)));
        current = slot;
    }

    Rect bounds_;
    std::vector<std::uint8_t> body_;
    std::uint32_t records_ = 0;
    // 0 means no object of that kind has been created yet. kHandles counts slot 0 along with the
    // six object slots.
    std::uint32_t pen_slot_ = 0, brush_slot_ = 0, font_slot_ = 0;
    std::optional<Pen> pen_;
    std::optional<Colour> brush_colour_;
    bool brush_hollow_ = false;
    std::optional<Font> font_;
    std::optional<Colour> text_colour_;
    std::optional<Colour> bk_colour_;
    std::uint32_t bk_mode_ = 0;
    std::optional<Point> position_;

  public:
    // Must run before any drawing record: coordinates rely on MM_TEXT and text positions on the
    // top-left alignment.
    void start() {
        add(std::move(Record(emr::kSetMapMode).u32(1)));    // MM_TEXT: one logical unit is one device unit
        add(std::move(Record(emr::kSetTextAlign).u32(0)));  // the reference point is the text cell's top left
    }
};

// Font, text colour and background come first, because the text record draws with whatever is
// selected.
void write_text(EmfBuilder& emf, const TextOp& op) {
    emf.use_font(op.font);
    emf.text_colour(op.font.colour);
    emf.background(op.brush);
    const std::u16string text = utf16_of(op.text);
    // The string's offset from the record start: the 76 bytes of fixed fields written below.
    constexpr std::uint32_t kHeaderBytes = 76;
    Record r(emr::kExtTextOutW);
    r.rect({0, 0, -1, -1})  // bounds not computed
        .u32(1)             // GM_COMPATIBLE
        .f32(1.0f)
        .f32(1.0f)
        .i32(op.at.x)
        .i32(op.at.y)
        .u32(static_cast<std::uint32_t>(text.size()))
        .u32(kHeaderBytes)
        .u32(0)
        .rect({0, 0, -1, -1})
        .u32(0);  // no spacing array: the font's own advances
    // The characters go in without a terminator and are padded to four bytes.
    for (char16_t c : text) r.u16(static_cast<std::uint16_t>(c));
    emf.add(std::move(r.pad()));
}

// A missing picture or an unrecognised format draws nothing.
void write_picture(EmfBuilder& emf, const PictureOp& op) {
    if (!op.picture) return;
    const std::optional<Dib> dib = dib_of(*op.picture);
    if (!dib) return;
    // Pictures without a resolution of their own count 96 dots per inch, as on screen.
    const auto units = [](std::int32_t px) {
        return static_cast<std::int32_t>(std::lround(px * 2540.0 / 96.0));
    };
    // The picture's natural size at 96 dpi is what shrink_only compares with the box: 96 × 48 px
    // gives 2540 × 1270 units.
    const Rect to = fit_picture(op.rect, units(dib->width), units(dib->height), op.fit);
    // The BITMAPINFO starts after these 80 bytes of fixed fields, and the bits follow it directly.
    constexpr std::uint32_t kHeaderBytes = 80;
    const auto info_size = static_cast<std::uint32_t>(dib->info.size());
    const auto bits_size = static_cast<std::uint32_t>(dib->bits.size());
    Record r(emr::kStretchDiBits);
    r.rect(to)
        .i32(to.left)
        .i32(to.top)
        .i32(0)
        .i32(0)
        .i32(dib->width)
        .i32(dib->height)
        .u32(kHeaderBytes)
        .u32(info_size)
        .u32(kHeaderBytes + info_size)
        .u32(bits_size)
        .u32(0)  // DIB_RGB_COLORS
        .u32(kSrcCopy)
        .i32(to.right - to.left)
        .i32(to.bottom - to.top)
        .raw(dib->info)
        .raw(dib->bits);
    emf.add(std::move(r.pad()));
}

}  // namespace

// Ops are written in list order, and the builder's state caches carry over from one op to the
// next.
std::vector<std::uint8_t> page_to_emf(const Page& page, const Rect& page_bounds) {
    EmfBuilder emf(page_bounds);
    emf.start();
    for (const DrawOp& op : page.ops) {
        if (const auto* o = std::get_if<LineOp>(&op)) {
            emf.use_pen(o->pen);
            emf.move_to(o->from);
            emf.line_to(o->to);
        } else if (const auto* o = std::get_if<FillRectOp>(&op)) {
            // A hollow fill would draw nothing, so no record is written.
            if (o->brush.hollow) continue;
            // The null pen leaves the rectangle without outline. It also clears the pen cache, so
            // the next line, ellipse or rounded rectangle reselects its pen.
            emf.use_null_pen();
            emf.use_brush(o->brush);
            emf.add(std::move(Record(emr::kRectangle).rect(o->rect)));
        } else if (const auto* o = std::get_if<EllipseOp>(&op)) {
            emf.use_pen(o->pen);
            emf.use_brush(o->brush);
            emf.add(std::move(Record(emr::kEllipse).rect(o->rect)));
        } else if (const auto* o = std::get_if<RoundRectOp>(&op)) {
            emf.use_pen(o->pen);
            emf.use_brush(o->brush);
            // The record takes the corner ellipse's width and height.
            emf.add(
                std::move(Record(emr::kRoundRect).rect(o->rect).i32(2 * o->radius_x).i32(2 * o->radius_y)));
        } else if (const auto* o = std::get_if<TextOp>(&op)) {
            write_text(emf, *o);
        } else if (const auto* o = std::get_if<PictureOp>(&op)) {
            write_picture(emf, *o);
        }
    }
    return emf.finish();
}

}  // namespace spiro::report
