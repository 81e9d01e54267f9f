/* The program icon (100) and the drive icons (600 to 604), drawn as pixel
   art: one letter per pixel, top row first, in the colours of IconColor.
   The drive list draws the drive icons at half the system icon size, so
   they come at 16 x 16 (32-pixel system icons) and 20 x 20 (40-pixel
   ones); the program icon comes at both full and half sizes. */
#include "res/resources.h"

#include "resource_ids.h"

// Maps one art letter to the pixel value stored for it. Every letter colour has FF in its top
// byte, and anything unlisted, '.' included, falls to the default of zero. Zero therefore marks
// both transparency and an unknown letter, and IsColourLetter tells the two apart. Being
// constexpr, it can run inside the static_assert and the constant initialisers below. A new colour
// needs a new case here with a nonzero value, or art that uses it fails to compile.
static constexpr ULONG IconColor(char letter)
{
    switch (letter) {
    case 'k': return 0xFF000000; /* outline */
    case 'D': return 0xFF404040; /* shaded side */
    case 'g': return 0xFF808080;
    case 'l': return 0xFFC0C0C0;
    case 's': return 0xFFE0E0E8; /* metal, disc surface */
    case 'w': return 0xFFFFFFFF;
    case 'G': return 0xFF20B020; /* activity light, arrow, network cable */
    case 'B': return 0xFF203A8C; /* diskette */
    case 'c': return 0xFF80D8FF; /* the colours a disc reflects */
    case 'm': return 0xFFE0A0E8;
    case 'y': return 0xFFFFE070;
    case 'o': return 0xFFFF8C1A; /* memory stick */
    case 'O': return 0xFFFFC080;
    case 't': return 0xFFB07838; /* carton */
    case 'T': return 0xFFE0B070;
    // Returning zero for a mistyped letter, rather than failing here, lets IsIconArt reject the
    // art at compile time instead of the icon showing a transparent hole.
    default: return 0x00000000; /* '.', transparent */
    }
}

// Accepts '.' by name because its colour is the same zero that the default gives unknown letters.
// Example: 'G' yields 0xFF20B020, which is nonzero, so it is accepted; 'x' yields 0 and is not
// '.', so it is rejected.
static constexpr bool IsColourLetter(char letter)
{
    return letter == '.' || IconColor(letter) != 0x00000000;
}

/* True when the art is size rows of size known colour letters. */
template <ULONG size, ULONG rowCount>
static constexpr bool IsIconArt(const char *const (&rows)[rowCount])
{
    // rowCount comes from the array's own extent, so a picture with a row too many or too few is
    // rejected here, and the static_assert can report it by name.
    if (rowCount != size)
        return false;
    for (ULONG y = 0; y < size; y++) {
        ULONG x = 0;
        // Scans each row up to its terminating NUL and stops at the first letter that is not a
        // colour, so a row is never read past its end.
        for (; rows[y][x] != '\0'; x++) {
            if (!IsColourLetter(rows[y][x]))
                return false;
        }
        // Example: in a 16-pixel picture, a row of 15 letters leaves x at 15 and is rejected; a
        // row of 17 letters leaves x at 17 and is rejected as well.
        if (x != size)
            return false;
    }
    return true;
}

// Wraps the array in a struct because a C++ function cannot return a plain array by value; the
// struct can be returned from a constexpr function and kept as a constant. A 32-pixel picture
// holds 1024 values.
template <ULONG size> struct IconPixels {
    ULONG pixels[size * size];
};

/* The resources register themselves during static initialisation, so the
   pixels are worked out at compile time: they exist before anything runs. */
template <ULONG size>
static constexpr IconPixels<size> PixelsFromArt(const char *const (&rows)[size])
{
    // The {} zero-fills the array, since a local in a constexpr function must be initialised
    // before C++20; the loops then overwrite every element.
    IconPixels<size> picture{};
    // Stores row y from offset y * size, so the top row of the art comes first in the array.
    // Reading rows[y][x] stays in bounds only because IsIconArt has already proved every row holds
    // size letters. Example: in programIcon16Art, row 1 column 7 is 'G', so pixels[1 * 16 + 7] =
    // pixels[23] becomes 0xFF20B020.
    for (ULONG y = 0; y < size; y++)
        for (ULONG x = 0; x < size; x++)
            picture.pixels[y * size + x] = IconColor(rows[y][x]);
    return picture;
}

// Given a base name, checks name##Art and defines name##Pixels from it, so each picture's art must
// be declared first under exactly that name plus the suffix. The static_assert turns bad art into
// a compile error that names the picture. The constexpr definition forces the conversion to happen
// at compile time. Example: ICON_PICTURE(cd16, 16) checks cd16Art and defines cd16Pixels.
#define ICON_PICTURE(name, size)                                                                  \
    static_assert(IsIconArt<size>(name##Art), #name " must be " #size " rows of " #size           \
                                              " colour letters");                                 \
    static constexpr IconPixels<size> name##Pixels = PixelsFromArt<size>(name##Art)

/* The program: a parcel that is being unpacked. */
static constexpr const char *programIcon32Art[] = {
    "............kkkkkkkk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    "............kGGGGGGk............",
    ".....kkkkkkkGGGGGGGGkkkkkkk.....",
    "......kGGGGGGGGGGGGGGGGGGk......",
    ".......kGGGGGGGGGGGGGGGGk.......",
    "........kGGGGGGGGGGGGGGk........",
    ".kkk.....kGGGGGGGGGGGGk.....kkk.",
    ".kTTk.....kGGGGGGGGGGk.....kTTk.",
    "..kTTk.....kGGGGGGGGk.....kTTk..",
    "..kTTk......kGGGGGGk......kTTk..",
    "...kTTk......kGGGGk......kTTk...",
    "....kkkkkkkkkkkGGkkkkkkkkkkk....",
    "....kDDDDDDDDDDkkDDDDDDDDDDk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....ktttttttttTTTTtttttttttk....",
    "....kttttttttttttttttttttttk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
};
// The size given must equal the art's row count and row width, here 32. Any other value fails the
// build.
ICON_PICTURE(programIcon32, 32);

// Each size of the program icon is its own art, not a scaled copy of another size, so a change to
// the picture must be made in every size.
static constexpr const char *programIcon16Art[] = {
    "......kkkk......",
    "......kGGk......",
    "......kGGk......",
    "......kGGk......",
    "...kkkkGGkkkk...",
    "....kGGGGGGk....",
    "k....kGGGGk....k",
    "kk....kGGk....kk",
    "kTk....kk....kTk",
    ".kTkkkkkkkkkkTk.",
    "..kttttTTttttk..",
    "..kttttTTttttk..",
    "..kttttTTttttk..",
    "..kttttTTttttk..",
    "..kttttTTttttk..",
    "..kkkkkkkkkkkk..",
};
ICON_PICTURE(programIcon16, 16);

static constexpr const char *programIcon40Art[] = {
    "...............kkkkkkkkkk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "...............kGGGGGGGGk...............",
    "......kkkkkkkkkGGGGGGGGGGkkkkkkkkk......",
    ".......kGGGGGGGGGGGGGGGGGGGGGGGGk.......",
    "........kGGGGGGGGGGGGGGGGGGGGGGk........",
    ".........kGGGGGGGGGGGGGGGGGGGGk.........",
    "..........kGGGGGGGGGGGGGGGGGGk..........",
    ".kkkk......kGGGGGGGGGGGGGGGGk......kkkk.",
    ".kTTTk......kGGGGGGGGGGGGGGk......kTTTk.",
    "..kTTk.......kGGGGGGGGGGGGk.......kTTk..",
    "..kTTTk.......kGGGGGGGGGGk.......kTTTk..",
    "...kTTTk.......kGGGGGGGGk.......kTTTk...",
    "...kTTTk........kGGGGGGk........kTTTk...",
    "....kkkkkkkkkkkkkkGGGGkkkkkkkkkkkkkk....",
    ".....kDDDDDDDDDDDDkGGkDDDDDDDDDDDDk.....",
    ".....kDDDDDDDDDDDDDkkDDDDDDDDDDDDDk.....",
    ".....kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.....",
    ".....kttttttttttttttttttttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....ktttttttttttTTTTTTtttttttttttk.....",
    ".....kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.....",
    "........................................",
};
// The last row of this art is blank but is still counted among the 40.
ICON_PICTURE(programIcon40, 40);

static constexpr const char *programIcon20Art[] = {
    "........kkkk........",
    "........kGGk........",
    "........kGGk........",
    "........kGGk........",
    "........kGGk........",
    "....kkkkGGGGkkkk....",
    ".....kGGGGGGGGk.....",
    "k.....kGGGGGGk.....k",
    "kk.....kGGGGk.....kk",
    "kTk.....kGGk.....kTk",
    ".kTk.....kk.....kTk.",
    "..kTkkkkkkkkkkkkTk..",
    "...kDDDDDDDDDDDDk...",
    "...kkkkkkkkkkkkkk...",
    "...ktttttTTtttttk...",
    "...ktttttTTtttttk...",
    "...ktttttTTtttttk...",
    "...ktttttTTtttttk...",
    "...kkkkkkkkkkkkkk...",
    "....................",
};
// As with the 40-pixel art, the blank last row is one of the 20.
ICON_PICTURE(programIcon20, 20);

// Each entry gives the width, the height and the pixels of one picture. The width and height
// repeat the size given to ICON_PICTURE for the same art. A mismatch would make the entry describe
// more or fewer pixels than the array holds. The program icon has four pictures, at 32, 16, 40 and
// 20 pixels.
static const POINTERIMAGERES programIconImages[] = {
    {32, 32, programIcon32Pixels.pixels},
    {16, 16, programIcon16Pixels.pixels},
    {40, 40, programIcon40Pixels.pixels},
    {20, 20, programIcon20Pixels.pixels},
};

/* A fixed disk. */
static constexpr const char *fixedDisk16Art[] = {
    "................",
    "................",
    "................",
    "...kkkkkkkkkkkkk",
    "..kwwwwwwwwwwwkk",
    ".kwwwwwwwwwwwkDk",
    "kkkkkkkkkkkkkDDk",
    "kwwwwwwwwwwwkDDk",
    "kllllllllllgkDDk",
    "kllllllllllgkDDk",
    "kllllllllllgkDDk",
    "klGGlllllllgkDk.",
    "kgggggggggggkk..",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
};
ICON_PICTURE(fixedDisk16, 16);

// As with the program icon, each drive picture is drawn separately at 16 and at 20 pixels, so an
// edit to a drive icon belongs in both arts.
static constexpr const char *fixedDisk20Art[] = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....kkkkkkkkkkkkkkkk",
    "...kwwwwwwwwwwwwwwkk",
    "..kwwwwwwwwwwwwwwkDk",
    ".kwwwwwwwwwwwwwwkDDk",
    "kkkkkkkkkkkkkkkkDDDk",
    "kwwwwwwwwwwwwwwkDDDk",
    "klllllllllllllgkDDDk",
    "klllllllllllllgkDDDk",
    "klllllllllllllgkDDDk",
    "klllllllllllllgkDDDk",
    "klllllllllllllgkDDk.",
    "klGGGlllllllllgkDk..",
    "kggggggggggggggkk...",
    "kkkkkkkkkkkkkkkk....",
    "....................",
    "....................",
};
ICON_PICTURE(fixedDisk20, 20);

// Same layout as the program's table, with the 16- and 20-pixel pictures of one drive kind; the
// diskette, disc, network and removable tables below follow the same pattern.
static const POINTERIMAGERES fixedDiskImages[] = {
    {16, 16, fixedDisk16Pixels.pixels},
    {20, 20, fixedDisk20Pixels.pixels},
};

/* A 3.5-inch diskette. */
static constexpr const char *diskette16Art[] = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".kBkssssssskBBk.",
    ".kBkssskksskBBk.",
    ".kBkssskksskBBk.",
    ".kBkssskksskBBk.",
    ".kBkkkkkkkkkBBk.",
    ".kBBBBBBBBBBBBk.",
    ".kBwwwwwwwwwwBk.",
    ".kBwggggggggwBk.",
    ".kBwwwwwwwwwwBk.",
    ".kBwggggggggwBk.",
    ".kBwwwwwwwwwwBk.",
    ".kBwwwwwwwwwwBk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};
ICON_PICTURE(diskette16, 16);

static constexpr const char *diskette20Art[] = {
    "....................",
    ".kkkkkkkkkkkkkkkkk..",
    ".kBBkssssssssskBBBk.",
    ".kBBksssssskkskBBBk.",
    ".kBBksssssskkskBBBk.",
    ".kBBksssssskkskBBBk.",
    ".kBBksssssskkskBBBk.",
    ".kBBkssssssssskBBBk.",
    ".kBBkkkkkkkkkkkBBBk.",
    ".kBBBBBBBBBBBBBBBBk.",
    ".kBwwwwwwwwwwwwwwBk.",
    ".kBwggggggggggggwBk.",
    ".kBwwwwwwwwwwwwwwBk.",
    ".kBwggggggggggggwBk.",
    ".kBwwwwwwwwwwwwwwBk.",
    ".kBwggggggggggggwBk.",
    ".kBwwwwwwwwwwwwwwBk.",
    ".kBwwwwwwwwwwwwwwBk.",
    ".kkkkkkkkkkkkkkkkkk.",
    "....................",
};
ICON_PICTURE(diskette20, 20);

static const POINTERIMAGERES disketteImages[] = {
    {16, 16, diskette16Pixels.pixels},
    {20, 20, diskette20Pixels.pixels},
};

/* A compact disc. */
static constexpr const char *cd16Art[] = {
    "......kkkk......",
    "....kkswwwkk....",
    "...kmmswwwssk...",
    "..kmmmswwwsssk..",
    ".kmmcccwwsssssk.",
    ".kmmcccswsssssk.",
    "ksssccggggsssssk",
    "ksssssg..gsssssk",
    "ksssssg..gsssssk",
    "ksssssggggyysssk",
    ".kssssswsyyycck.",
    ".kssssswwyyycck.",
    "..kssswwwsccck..",
    "...ksswwwscck...",
    "....kkwwwskk....",
    "......kkkk......",
};
ICON_PICTURE(cd16, 16);

static constexpr const char *cd20Art[] = {
    "........kkkk........",
    ".....kkkswwwkkk.....",
    "....kmmsswwwwssk....",
    "...kmmmmswwwssssk...",
    "..kmmmmcswwwsssssk..",
    ".kmmmmccswwwssssssk.",
    ".kmmmccccwwsssssssk.",
    ".ksmccccggggssssssk.",
    "kssssscgg..ggssssssk",
    "kssssssg....gssssssk",
    "kssssssg....gssssssk",
    "kssssssgg..ggysssssk",
    ".kssssssggggyyyycsk.",
    ".kssssssswwyyyyccck.",
    ".ksssssswwwsyycccck.",
    "..kssssswwwsycccck..",
    "...ksssswwwscccck...",
    "....ksswwwwsscck....",
    ".....kkkwwwskkk.....",
    "........kkkk........",
};
ICON_PICTURE(cd20, 20);

static const POINTERIMAGERES cdImages[] = {
    {16, 16, cd16Pixels.pixels},
    {20, 20, cd20Pixels.pixels},
};

/* A drive on a network cable. */
static constexpr const char *network16Art[] = {
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwkk..",
    "kkkkkkkkkkkkDk..",
    "kllllllllllkDk..",
    "klGGlllllllkDk..",
    "kggggggggggkk...",
    "kkkkkkkkkkkk....",
    "....kGGk........",
    "....kGGk........",
    "kkkkkGGkkkkkkkkk",
    "GGGGGGGGGGGGGGGG",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
};
ICON_PICTURE(network16, 16);

static constexpr const char *network20Art[] = {
    "....................",
    "....................",
    "...kkkkkkkkkkkkkkk..",
    "..kwwwwwwwwwwwwwkk..",
    ".kwwwwwwwwwwwwwkDk..",
    "kkkkkkkkkkkkkkkDDk..",
    "kwwwwwwwwwwwwwkDDk..",
    "kllllllllllllgkDDk..",
    "kllllllllllllgkDDk..",
    "klGGGllllllllgkDk...",
    "kgggggggggggggkk....",
    "kkkkkkkkkkkkkkk.....",
    ".....kGGGk..........",
    ".....kGGGk..........",
    ".....kGGGk..........",
    "kkkkkkGGGkkkkkkkkkkk",
    "GGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGG",
    "kkkkkkkkkkkkkkkkkkkk",
    "....................",
};
ICON_PICTURE(network20, 20);

static const POINTERIMAGERES networkImages[] = {
    {16, 16, network16Pixels.pixels},
    {20, 20, network20Pixels.pixels},
};

/* A removable medium: a memory stick. */
static constexpr const char *removable16Art[] = {
    "................",
    "................",
    "................",
    ".....kkkkkkkkkkk",
    ".....kOOOOOOOOOk",
    "kkkkkkoooooooook",
    "ksssskoooooooook",
    "ksDDskoooooooook",
    "ksDDskoooooooook",
    "ksssskoooooooook",
    "kkkkkkooooooGGok",
    ".....koooooooook",
    ".....kkkkkkkkkkk",
    "................",
    "................",
    "................",
};
ICON_PICTURE(removable16, 16);

static constexpr const char *removable20Art[] = {
    "....................",
    "....................",
    "....................",
    "....................",
    "......kkkkkkkkkkkkkk",
    "......kOOOOOOOOOOOOk",
    "kkkkkkkooooooooooook",
    "kssssskooooooooooook",
    "ksDsDskooooooooooook",
    "ksDsDskooooooooooook",
    "kssssskooooooooooook",
    "kssssskooooooooooook",
    "kkkkkkkooooooooooook",
    "......koooooooooGGok",
    "......kooooooooooook",
    "......kkkkkkkkkkkkkk",
    "....................",
    "....................",
    "....................",
    "....................",
};
ICON_PICTURE(removable20, 20);

static const POINTERIMAGERES removableImages[] = {
    {16, 16, removable16Pixels.pixels},
    {20, 20, removable20Pixels.pixels},
};
// Counts the entries of a true array. Given a pointer, it would divide the pointer's size instead,
// so it only works where the array itself is in scope, as with the tables in this file.
#define ENTRY_COUNT(images) (sizeof(images) / sizeof((images)[0]))

// Exported through the extern declaration in res/resources.h, which this file includes before the
// definition. Without that declaration, a const object at namespace scope would have internal
// linkage and the registration could not link to it. Each entry ties a resource id to its pictures
// and their count.
const POINTERRES tolvanePointers[] = {
    {IDI_PROGRAM, programIconImages, ENTRY_COUNT(programIconImages)},
    {IDI_DRIVE_FIXED, fixedDiskImages, ENTRY_COUNT(fixedDiskImages)},
    {IDI_DRIVE_DISKETTE, disketteImages, ENTRY_COUNT(disketteImages)},
    {IDI_DRIVE_CD, cdImages, ENTRY_COUNT(cdImages)},
    {IDI_DRIVE_NETWORK, networkImages, ENTRY_COUNT(networkImages)},
    {IDI_DRIVE_REMOVABLE, removableImages, ENTRY_COUNT(removableImages)},
};

// Initialised from a constant expression (6 here), so it is set during constant initialisation,
// before the dynamic initialisation in which the registration in resources.cpp may read it.
const ULONG tolvanePointerCount = ENTRY_COUNT(tolvanePointers);
