/*
 * Loads console fonts into glyph lists, each with a map from code point to glyph index, and looks
 * characters up in them. add() appends to fonts_ and tables_ together, after its checks have
 * passed, so one index names a font and its table and a rejected file changes neither. has() and
 * glyph() both rest on find().
 */
#include "console_font.hpp"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace shot {

namespace {

constexpr std::uint8_t PSF1_MAGIC0 = 0x36, PSF1_MAGIC1 = 0x04;
constexpr std::uint8_t PSF1_MODE512 = 0x01, PSF1_MODEHASTAB = 0x02;
constexpr std::uint16_t PSF1_SEPARATOR = 0xFFFF, PSF1_STARTSEQ = 0xFFFE;

constexpr Glyph BOX = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                       0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};

// Shapes that the console fonts name by a neighbouring code point: the
// pointers of code page 437 (10h, 11h) are the black triangles there.
char32_t alternative(char32_t cp) {
    switch (cp) {
    case 0x25BA: return 0x25B6;
    case 0x25C4: return 0x25C0;
    default: return 0;
    }
}

// gzread also passes on the bytes of a file that is not compressed, so a plain font file loads
// too. A negative count is a read error.
bool read_gz(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = path + ": " + std::strerror(errno != 0 ? errno : ENOMEM);
        return false;
    }
    std::uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    const bool ok = n == 0;
    if (!ok) error = path + ": cannot be read";
    gzclose(f);
    return ok;
}

} // namespace

bool ConsoleFont::add(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!read_gz(path, data, error)) return false;
    if (data.size() < 4 || data[0] != PSF1_MAGIC0 || data[1] != PSF1_MAGIC1) {
        error = path + ": not a PC Screen Font (version 1)";
        return false;
    }
    const std::uint8_t mode = data[2];
    const std::size_t height = data[3];
    const std::size_t count = (mode & PSF1_MODE512) != 0 ? 512 : 256;
    // The glyphs follow a 4-byte header: 256 of them need at least 4 + 256 * 16 = 4100 bytes. The
    // copy below relies on this check.
    if (height != GLYPH_HEIGHT || (mode & PSF1_MODEHASTAB) == 0 ||
        data.size() < 4 + count * height) {
        error = path + ": not an 8 x 16 font with a Unicode table";
        return false;
    }
    std::vector<Glyph> glyphs(count);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(glyphs[i].data(), &data[4 + i * height], height);
    std::map<char32_t, std::size_t> table;
    std::size_t at = 4 + count * height;
    std::size_t index = 0;
    bool in_sequence = false;
    while (at + 1 < data.size() && index < count) {
        // The low byte comes first: BA 25 reads as 25BA.
        const auto u = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        if (u == PSF1_SEPARATOR) {
            ++index;
            in_sequence = false;
        } else if (u == PSF1_STARTSEQ) {
            in_sequence = true; // combining sequences name no single code point
        } else if (!in_sequence) {
            // emplace keeps the first entry, so a code point listed for two glyphs stays with the
            // earlier one.
            table.emplace(u, index);
        }
    }
    fonts_.push_back(std::move(glyphs));
    tables_.push_back(std::move(table));
    return true;
}

const Glyph* ConsoleFont::find(char32_t cp) const {
    // The code point itself is tried in all fonts before its alternative, so an exact match in a
    // later font wins over a substitute in the first.
    for (const char32_t c : {cp, alternative(cp)}) {
        if (c == 0) continue;
        for (std::size_t f = 0; f < fonts_.size(); ++f)
            if (const auto it = tables_[f].find(c); it != tables_[f].end())
                return &fonts_[f][it->second];
    }
    return nullptr;
}

bool ConsoleFont::has(char32_t cp) const {
    return find(cp) != nullptr;
}

const Glyph& ConsoleFont::glyph(char32_t cp) const {
    const Glyph* g = find(cp);
    return g != nullptr ? *g : BOX;
}

std::vector<std::string> ConsoleFont::default_files() {
    return {"/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
            "/usr/share/consolefonts/Lat15-VGA16.psf.gz"};
}

} // namespace shot
