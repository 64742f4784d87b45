#pragma once
// The encodings a movements file comes in. A Chinese spreadsheet program typically saves its CSV
// files in GBK; everything of ours is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

enum class ETextEncoding
{
    Utf8,
    Gb18030, // GBK and GB2312 are parts of it
};

// What a program says when it has read a file as GB18030, so that a person can tell a misread file.
inline constexpr const char* kGb18030ReadNote = "文件是 GBK（GB18030）编码，已按此编码读取。";

// Makes sText UTF-8. Valid UTF-8 stays as it is. Text that is not UTF-8 but reads whole as GB18030 is
// converted, and nRead says so; text that is mostly UTF-8 with a few broken sequences (a file cut
// short, a name cut in the middle of a character) is not taken for GB18030. False when the text is
// neither: nBadOffset is then the first byte that is not UTF-8.
bool DecodeToUtf8(std::string& sText, ETextEncoding& nRead, std::size_t& nBadOffset);

// The length of the valid UTF-8 sequence at sText[i], 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view sText, std::size_t i);

// What DecodeToUtf8 decides on, counted over a text. A newline is never inside a sequence, so a text cut
// after newlines is valid UTF-8 exactly when every piece is.
struct CUtf8Count
{
    std::size_t nValidWide = 0; // valid sequences of more than one byte
    std::size_t nBroken = 0;    // bytes that start no valid sequence
    std::size_t nFirstBad = std::string::npos;
};
CUtf8Count CountUtf8(std::string_view sText);
