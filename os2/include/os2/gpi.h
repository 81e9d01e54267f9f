/*
 * Presentation Manager graphics: colours, current position, boxes, text and
 * font metrics, regions. Coordinates have their origin at the lower left.
 */
#ifndef OS2_GPI_H
#define OS2_GPI_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* GpiCharStringAt returns GPI_ERROR for a bad handle, a null point or a rejected string, and
   GPI_OK once it has drawn. */
#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

/* Colour indexes of the default table. */
#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

/* GpiBox controls. */
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L

/* Regions. */
#define RGN_ERROR 0L
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L
#define CRGN_OR 1L
#define CRGN_COPY 2L
#define CRGN_XOR 4L
#define CRGN_AND 6L
#define CRGN_DIFF 7L
#define HRGN_ERROR ((HRGN)0xFFFFFFFF)

/* GpiQueryTextBox points. */
#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
/* This is the largest point count GpiQueryTextBox accepts; a larger one fails with a diagnostic. */
#define TXTBOX_COUNT 5L

#define FACESIZE 32

/* GpiQueryFontMetrics copies a leading part of this structure, as long as the caller asks, so the
   field order decides which fields a short request gets. */
typedef struct _FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    /* The text calls take this as the height above the baseline of each text cell and text box. */
    LONG lMaxAscender;
    /* This is held as a distance: the text calls subtract it from the baseline, so a descender of
       3 puts a box's bottom at y -3. */
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
} FONTMETRICS, *PFONTMETRICS;

/* Logical colour tables: with LCOLF_RGB, colours are 0xRRGGBB values. */
#define LCOL_RESET 0x0001L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart,
                                     LONG lCount, PLONG alTable);

BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryColor(HPS hps);
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryBackColor(HPS hps);

BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint);
LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
BOOL APIENTRY GpiErase(HPS hps);

/* lCount may be 0 to 512, and pchString may be null only when lCount is 0. */
LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
/* A negative lMetricsLength fails; any other length succeeds for a valid handle and buffer. */
BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
/* An lCount2 of 0 checks the handle and the string but fills nothing. */
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints);
/* flOptions must be 0 and alXincrements is not read; aptlPositions needs room for lCount + 1
   points. */
BOOL APIENTRY GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCCH pchString,
                                    PLONG alXincrements, PPOINTL aptlPositions);

HRGN APIENTRY GpiCreateRegion(HPS hps, LONG lCount, const RECTL *arclRectangles);
LONG APIENTRY GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
LONG APIENTRY GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld);
BOOL APIENTRY GpiDestroyRegion(HPS hps, HRGN hrgn);

#ifdef __cplusplus
}
#endif

#endif
