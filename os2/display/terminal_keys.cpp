/*
 * Turns raw terminal bytes into keys and tells whether the bytes stopped partway through an escape
 * sequence. decodeKeys walks the bytes once and hands each Escape '[' or Escape 'O' sequence to
 * sequenceEnd, which skips it and records only a bare Up or Down. endsInEscapeSequence lets a
 * caller wait for the rest before decoding, since a trailing lone Escape decodes as the Escape
 * key.
 */
#include "display/terminal_keys.h"

namespace os2::display::terminal {

namespace {

constexpr char kEscape = '\x1b';

bool isFinalByte(char byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

// The end of the sequence that starts at `at` (an Escape followed by '['
// or 'O'), and the arrow key it stands for, if any.
size_t sequenceEnd(const std::string &bytes, size_t at, std::vector<Key> &keys)
{
    const bool ss3 = bytes[at + 1] == 'O';
    size_t end = at + 2;
    // Only CSI sequences scan for a final byte. A parameter such as ESC [ 1 ; 5 A moves end past
    // at + 2, so a modified arrow is passed over rather than read as Up.
    while (end < bytes.size() && !ss3 && !isFinalByte(bytes[end]))
        ++end;
    if (end >= bytes.size())
        return bytes.size();
    if (end == at + 2 && bytes[end] == 'A')
        keys.push_back({KeyKind::Up, 0});
    else if (end == at + 2 && bytes[end] == 'B')
        keys.push_back({KeyKind::Down, 0});
    return end + 1;
}

} // namespace

std::vector<Key> decodeKeys(const std::string &bytes)
{
    std::vector<Key> keys;
    for (size_t at = 0; at < bytes.size();) {
        const char byte = bytes[at];
        if (byte == kEscape && at + 1 < bytes.size() && (bytes[at + 1] == '[' || bytes[at + 1] == 'O')) {
            at = sequenceEnd(bytes, at, keys);
            continue;
        }
        if (byte == kEscape)
            keys.push_back({KeyKind::Escape, 0});
        else if (byte == '\r' || byte == '\n')
            keys.push_back({KeyKind::Enter, 0});
        else if (byte == '\t')
            keys.push_back({KeyKind::Tab, 0});
        else if (static_cast<unsigned char>(byte) > ' ' && byte != 0x7F)
            keys.push_back({KeyKind::Character, byte});
        ++at;
    }
    return keys;
}

bool endsInEscapeSequence(const std::string &bytes)
{
    const size_t escape = bytes.rfind(kEscape);
    if (escape == std::string::npos)
        return false;
    if (escape + 1 == bytes.size())
        return true;
    if (bytes[escape + 1] != '[' && bytes[escape + 1] != 'O')
        return false;
    if (escape + 2 == bytes.size())
        return true;
    if (bytes[escape + 1] == 'O')
        return false;
    for (size_t at = escape + 2; at < bytes.size(); ++at) {
        if (isFinalByte(bytes[at]))
            return false;
    }
    return true;
}

} // namespace os2::display::terminal
