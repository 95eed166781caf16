// Loading images: every offered format decodes, failures come back as
// results with a text, and corrupt files never crash.
#include "DxTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace dxtest;

namespace {

// Puts images into a temporary folder or a byte array, loads them through the surface factory and
// checks size, pixels or the returned result. Picture gives the common 20 by 10 image, red in the
// left half and blue in the right; Save and Gif encode it, and Chunk builds the piece that damages
// a PNG. File tests go through the fixture's Load, which uses Wide because LoadImage takes wide
// characters, while memory tests call LoadImageFromMemory directly.
std::wstring Wide(const QString& s) { return s.toStdWString(); }

// Qt reads GIF but cannot write it: a GIF89a written here, with a 4-colour
// palette and LZW codes kept at 3 bits by a clear code before every pair of
// pixels (valid, if not small).
QByteArray Gif(const QImage& img) {
    // The first two entries are the colours of Picture; the other two fill the table up to four.
    const QRgb palette[4] = {qRgb(200, 30, 30), qRgb(30, 30, 200), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    QByteArray out("GIF89a");
    // GIF stores its numbers low byte first, so a width of 20 is written as 14 00.
    auto le16 = [&](int v) { out.append(char(v & 255)).append(char(v >> 8)); };
    le16(img.width());
    le16(img.height());
    // Bit 7 announces the table and the low three bits give its size as 2^(1+1) = 4. The two zeros
    // are the background index and the pixel aspect ratio.
    out.append(char(0x81)).append(char(0)).append(char(0));  // global table of 4 entries
    for (QRgb c : palette) out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    // The comma opens the image descriptor: position 0,0, the full size, and a flag byte of 0 for
    // no local table and no interlacing.
    out.append(',');
    le16(0);
    le16(0);
    le16(img.width());
    le16(img.height());
    out.append(char(0));
    // A minimum size of 2 fixes the other numbers used here: clear is 4, end is 5, and codes start
    // out 3 bits wide.
    out.append(char(2));  // minimum code size
    QByteArray data;
    unsigned acc = 0;
    int bits = 0;
    // Packs codes from the low bit up. Codes 4, 1, 1 give 4 | 8 | 64 = 0x4C after nine bits, so
    // one byte goes out and one bit waits in acc.
    auto put = [&](unsigned code) {
        acc |= code << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(acc & 255));
            acc >>= 8;
            bits -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // After a clear, the first code adds no table entry and the second adds entry 6. A
            // longer run would fill the 3-bit codes and make the decoder read 4 bits.
            if (n++ % 2 == 0) put(4);  // clear
            const QRgb c = img.pixel(x, y);
            // The search stops at 3, so a colour outside the palette becomes white. Alpha is
            // forced to opaque first, as the palette entries are.
            unsigned index = 0;
            while (index < 3 && palette[index] != (c | 0xFF000000u)) ++index;
            put(index);
        }
    put(5);  // end of information
    // The last byte is padded with zero bits.
    if (bits > 0) data.append(char(acc & 255));
    // A block's length is a single byte, hence at most 255. For Picture there are 200 pixels, 100
    // clears and one end code, 903 bits or 113 bytes, so one block is enough.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    // An empty block ends the image data, and the semicolon ends the file.
    out.append(char(0)).append(';');
    return out;
}

bool Save(const QImage& img, const QString& path, const char* format) {
    // Qt writes everything but GIF. The 95 is a quality setting; it is what keeps the JPEG loss
    // small.
    if (std::string(format) != "GIF") return img.save(path, format, 95);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(Gif(img)) > 0;
}

QImage Picture() {
    QImage img(20, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) img.setPixel(x, y, x < 10 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    return img;
}

class LoadImage : public ::testing::Test {
protected:
    HRESULT Load(const QString& path, IDXSurface** out, const GUID* format = &DDPF_PMARGB32) {
        const std::wstring w = Wide(path);
        return SurfaceFactory()->LoadImage(w.c_str(), nullptr, nullptr, format, IID_IDXSurface,
                                           reinterpret_cast<void**>(out));
    }
    // Each test gets its own fixture and thus its own folder, which is removed together with its
    // files when the test ends.
    QTemporaryDir dir;
};

TEST_F(LoadImage, EveryOfferedFormatDecodes) {
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* ext;
        const char* qtFormat;
        int tolerance;  // JPEG is lossy, GIF is paletted
    };
    for (const Case& c : {Case{"png", "PNG", 0}, Case{"jpg", "JPEG", 40}, Case{"bmp", "BMP", 0}, Case{"gif", "GIF", 8}}) {
        const QString path = dir.filePath(QString("picture.") + c.ext);
        ASSERT_TRUE(Save(Picture(), path, c.qtFormat)) << c.ext;
        CComPtr<IDXSurface> s;
        const HRESULT hr = Load(path, &s);
        ASSERT_EQ(hr, S_OK) << c.ext << " " << Hr(hr);
        DXBNDS b;
        s->GetBounds(&b);
        EXPECT_EQ(DXBoundsWidth(b), 20) << c.ext;
        EXPECT_EQ(DXBoundsHeight(b), 10) << c.ext;
        const auto px = Pixels(s);
        // Row 5, columns 2 and 17: both lie well away from the colour change at column 10, where
        // JPEG smears the two halves together.
        const std::uint32_t left = px[5 * 20 + 2], right = px[5 * 20 + 17];
        EXPECT_EQ(left >> 24, 255u) << c.ext;
        EXPECT_NEAR(static_cast<int>((left >> 16) & 255), 200, c.tolerance) << c.ext;
        EXPECT_NEAR(static_cast<int>(right & 255), 200, c.tolerance) << c.ext;
    }
}

TEST_F(LoadImage, NameWithoutTheFormatsExtensionStillDecodesByContent) {
    const QString path = dir.filePath("no-extension");
    ASSERT_TRUE(Picture().save(path, "PNG"));
    CComPtr<IDXSurface> s;
    EXPECT_EQ(Load(path, &s), S_OK);
}

TEST_F(LoadImage, StraightAlphaFormatOnRequest) {
    QImage img(2, 1, QImage::Format_ARGB32);
    // Straight red 255 at alpha 128 reads back premultiplied as 255 * 128 / 255 = 128.
    img.setPixel(0, 0, qRgba(255, 0, 0, 128));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QString path = dir.filePath("alpha.png");
    ASSERT_TRUE(img.save(path, "PNG"));
    CComPtr<IDXSurface> s;
    ASSERT_EQ(Load(path, &s, &DDPF_ARGB32), S_OK);
    GUID f;
    s->GetPixelFormat(&f, nullptr);
    EXPECT_EQ(f, DDPF_ARGB32);
    const auto pm = Pixels(s);  // read back premultiplied
    EXPECT_EQ(pm[0] >> 24, 128u);
    EXPECT_NEAR(static_cast<int>((pm[0] >> 16) & 255), 128, 1);
}

TEST_F(LoadImage, FailuresAreResultsWithText) {
    ASSERT_TRUE(Picture().save(dir.filePath("good.png"), "PNG"));
    QFile good(dir.filePath("good.png"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    struct Case {
        const char* name;
        QByteArray content;
        HRESULT want;
    };
    // The first eight bytes of a PNG are its signature, so header-only.png still looks like a PNG
    // but holds no chunk at all.
    const Case cases[] = {
        {"truncated.png", bytes.left(bytes.size() / 2), DXTERR_DECODE_FAILED},
        {"header-only.png", bytes.left(8), DXTERR_DECODE_FAILED},
        {"text.png", QByteArray("this is not an image\n"), DXTERR_DECODE_FAILED},
        {"empty.bmp", QByteArray(), DXTERR_DECODE_FAILED},
        {"garbage.jpg", QByteArray("\xFF\xD8\xFF\xE0 broken jpeg"), DXTERR_DECODE_FAILED},
    };
    for (const Case& c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing writes out what is still buffered; Load opens the file anew by its path.
        f.close();
        CComPtr<IDXSurface> s;
        const HRESULT hr = Load(dir.filePath(c.name), &s);
        EXPECT_EQ(hr, c.want) << c.name << " " << Hr(hr);
        EXPECT_FALSE(s) << c.name;
        EXPECT_STRNE(DXResultText(hr), "Unknown failure.");
    }
    CComPtr<IDXSurface> s;
    EXPECT_EQ(Load(dir.filePath("missing.png"), &s), DXTERR_FILE_NOT_FOUND);
    EXPECT_EQ(Load(dir.path(), &s), DXTERR_FILE_NOT_FOUND) << "a folder is not a file";
    EXPECT_EQ(SurfaceFactory()->LoadImage(nullptr, nullptr, nullptr, &DDPF_PMARGB32, IID_IDXSurface,
                                          reinterpret_cast<void**>(&s)),
              E_INVALIDARG);
    // Sets the first field and leaves the rest zero. The file itself is valid, so the refusal can
    // only come from the format.
    const GUID unknown = {7};
    EXPECT_EQ(Load(dir.filePath("good.png"), &s, &unknown), DXTERR_UNSUPPORTED_FORMAT);
}

// A PNG chunk: length, type, data and a CRC the decoder does not check
// before it has read the data.
QByteArray Chunk(const char* type, quint32 declaredLength, const QByteArray& data) {
    // The declared length is passed apart from the data so that the chunk can claim more than it
    // holds.
    QByteArray out;
    // PNG lengths go high byte first: 1023410213 is written as 3D 00 00 25.
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((declaredLength >> shift) & 255));
    // Exactly four bytes of the type are taken, without its terminating zero.
    return out.append(type, 4).append(data).append("\0\0\0\0", 4);
}

TEST_F(LoadImage, ChunkLongerThanTheFileKeepsThePictureBeforeIt) {
    // A text chunk that claims a gigabyte in a file of a few hundred bytes:
    // after the picture's data it costs nothing and the picture decodes;
    // before it, the picture is missing and the load fails.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Picture().save(&buffer, "PNG"));
    // The signature is 8 bytes and the header chunk 25: length 4, type 4, data 13, CRC 4. The
    // search finds the type of the last chunk, whose length field starts 4 bytes earlier.
    const qsizetype afterHeader = 8 + 25, end = png.lastIndexOf("IEND") - 4;
    // The size is given because the text holds a zero byte: 11 + 1 + 4 = 16. The literal is split
    // because \0 followed directly by 2026 would be read as the octal escape \020.
    const QByteArray text = Chunk("tEXt", 1023410213u, QByteArray("date:create\0" "2026", 16));
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT want;
    };
    const Case cases[] = {
        {"after the picture, file ends inside it", png.left(end) + text, S_OK},
        {"after the picture, IEND follows", png.left(end) + text + png.mid(end), S_OK},
        {"before the picture", png.left(afterHeader) + text + png.mid(afterHeader), DXTERR_DECODE_FAILED},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("damaged.png");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        CComPtr<IDXSurface> fromFile, fromMemory;
        EXPECT_EQ(Load(path, &fromFile), c.want) << c.name;
        EXPECT_EQ(SurfaceFactory()->LoadImageFromMemory(c.bytes.constData(), c.bytes.size(), &DDPF_PMARGB32,
                                                        IID_IDXSurface, reinterpret_cast<void**>(&fromMemory)),
                  c.want)
            << c.name;
        // A refused load leaves no surface to look at.
        if (c.want != S_OK) continue;
        for (IDXSurface* s : {fromFile.p(), fromMemory.p()}) {
            ASSERT_TRUE(s) << c.name;
            const auto px = Pixels(s);
            // 20 * 10 pixels, checked before the two lookups below.
            ASSERT_EQ(px.size(), 200u) << c.name;
            // PNG is lossless, so the colours must match exactly: C8 1E 1E is 200, 30, 30.
            EXPECT_EQ(px[5 * 20 + 2], 0xFFC81E1Eu) << c.name;
            EXPECT_EQ(px[5 * 20 + 17], 0xFF1E1EC8u) << c.name;
        }
    }
}

TEST_F(LoadImage, EveryTruncationOfAValidFileFailsCleanly) {
    // Cuts at every length: each either decodes (a few formats tolerate a
    // missing tail) or fails with a result, never crashes.
    QImage img = Picture();
    for (const char* format : {"PNG", "BMP", "GIF", "JPEG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (std::string(format) == "GIF") bytes = Gif(img);
        else ASSERT_TRUE(img.save(&buffer, format));
        // The first cut is the empty input, and the lengths then grow by 7 bytes. As n stays below
        // the size, the complete file is not among them.
        for (int n = 0; n < bytes.size(); n += 7) {
            CComPtr<IDXSurface> s;
            const HRESULT hr = SurfaceFactory()->LoadImageFromMemory(bytes.constData(), n, &DDPF_PMARGB32,
                                                                     IID_IDXSurface, reinterpret_cast<void**>(&s));
            EXPECT_TRUE(hr == S_OK || hr == DXTERR_DECODE_FAILED) << format << " cut at " << n << " " << Hr(hr);
            // A surface must come back exactly when the result is a success.
            EXPECT_EQ(SUCCEEDED(hr), static_cast<bool>(s));
        }
    }
}

}  // namespace
