#include "storedtext.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdint>

namespace {

// Our own three values; any 16-bit values serve, the same for both directions.
constexpr std::uint16_t Seed = 0x6C2B;
constexpr std::uint16_t Multiplier = 0x9E35;
constexpr std::uint16_t Addend = 0x3A71;

// The running state, always advanced with the scrambled byte.
class Scramble
{
public:
    quint8 mask() const { return static_cast<quint8>(m_state >> 8); }
    void advance(quint8 scrambled)
    {
        // Unsigned arithmetic: the product wraps, as the state is taken modulo 65536.
        m_state =
            static_cast<std::uint16_t>((std::uint32_t{m_state} + scrambled) * Multiplier + Addend);
    }

private:
    std::uint16_t m_state = Seed;
};

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

QString EncodeStoredText(const QString &text)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    Scramble scramble;
    QString result;
    const QByteArray bytes = text.toUtf8();
    result.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto scrambled = static_cast<quint8>(static_cast<quint8>(byte) ^ scramble.mask());
        result.append(QChar(QLatin1Char(HexDigits[scrambled >> 4])));
        result.append(QChar(QLatin1Char(HexDigits[scrambled & 0x0F])));
        scramble.advance(scrambled);
    }
    return result;
}

QString DecodeStoredText(const QString &text)
{
    const QString digits = text.toUpper();
    Scramble scramble;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int high = hexDigitValue(digits[i].unicode());
        const int low = hexDigitValue(digits[i + 1].unicode());
        if (high < 0 || low < 0)
            return {};
        const auto scrambled = static_cast<quint8>(high << 4 | low);
        bytes.append(static_cast<char>(scrambled ^ scramble.mask()));
        scramble.advance(scrambled);
    }
    // Kept exactly as encoded, a leading byte-order mark included.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return decoded;
}
