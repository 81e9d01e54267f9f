#include "tolvane/config_file.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "common/globals.h"
#include "common/messages.h"
#include "resource_ids.h"
#include "tolvane/child_runner.h"

typedef enum {
    KEY_RUNPROGRAM,
    KEY_RUNPROGRAMARGS,
    KEY_LONGNAMES,
    KEY_TITLE,
    KEY_UNZIPFILES,
    KEY_DISPLAYWORKING,
    KEY_DISPLAYPROGRESS,
    KEY_UNKNOWN
} CONFIGKEY;

/* In the order in which a line's key is compared with them. */
static const char *const configKeys[KEY_UNKNOWN] = {
    "RUNPROGRAM", "RUNPROGRAMARGS", "LONGNAMES",       "TITLE",
    "UNZIPFILES", "DISPLAYWORKING", "DISPLAYPROGRESS",
};

static CONFIGKEY FindKey(PCSZ key)
{
    int index = 0;
    while (index < KEY_UNKNOWN && stricmp(key, configKeys[index]) != 0)
        index++;
    return (CONFIGKEY)index;
}

/* Copies the first word of text (up to a space or tab) into word; returns
   its length, 0 when text holds no word. */
static size_t FirstWord(PCSZ text, PSZ word, size_t cbWord)
{
    text = SkipBlanks(text);
    size_t length = strcspn(text, " \t");
    snprintf(word, cbWord, "%.*s", (int)length, text);
    return length;
}

/* Acts on one line of the configuration; returns 1 when it was a usable
   RUNPROGRAM line. */
static int ApplyConfigLine(PCONFIGINFO pConfig, PSZ line)
{
    char key[LINEBUFSIZE];
    char word[LINEBUFSIZE];

    while (*line == '=')
        line++;
    PSZ equals = strchr(line, '=');
    if (equals == NULL || equals[1] == '\0')
        return 0;
    *equals = '\0';
    PCSZ value = equals + 1;
    if (FirstWord(line, key, sizeof(key)) == 0)
        return 0;

    switch (FindKey(key)) {
    case KEY_RUNPROGRAM:
        if (FirstWord(value, word, sizeof(word)) == 0)
            return 0;
        snprintf(pConfig->pszInstallProgram, pConfig->cbInstallProgram, "%s", word);
        return 1;
    case KEY_RUNPROGRAMARGS:
        snprintf(pConfig->pszInstallProgramArgs, pConfig->cbInstallProgramArgs, "%s", value);
        break;
    case KEY_TITLE:
        snprintf(pConfig->pszTitle, pConfig->cbTitle, "%s", value);
        break;
    case KEY_UNZIPFILES:
        snprintf(pConfig->pszUnzipFiles, pConfig->cbUnzipFiles, "%s", value);
        break;
    case KEY_LONGNAMES:
        if (FirstWord(value, word, sizeof(word)) > 0 && toupper((unsigned char)word[0]) == 'Y')
            *pConfig->pfLongNames = 1;
        break;
    case KEY_DISPLAYWORKING:
    case KEY_DISPLAYPROGRESS:
        if (FirstWord(value, word, sizeof(word)) > 0 && toupper((unsigned char)word[0]) == 'N')
            *pConfig->pfDisplayProgress = 0;
        break;
    case KEY_UNKNOWN:
        break;
    }
    return 0;
}

/* The unzip program takes a word that begins with "-" for an option
   wherever it stands, even behind the archive, so such a word would let a
   package unpack itself elsewhere ("* -d /elsewhere"). Quotes are passed
   over since the argument split removes them. */
static int SelectsUnzipOptions(PCSZ members)
{
    for (PCSZ word = SkipBlanks(members); *word != '\0'; word = SkipBlanks(word)) {
        word += strspn(word, "\"");
        if (*word == '-')
            return 1;
        word += strcspn(word, " \t");
    }
    return 0;
}

static void PrepareBadConfigMessage(HWND hwnd, PSZ pszMessage, ULONG cbMessage)
{
    char text[LINEBUFSIZE];
    if (LoadMessage(hwnd, IDMSG_BAD_CONFIG, text, sizeof(text)) > 0) {
        PSZ inserts[MAX_MESSAGE_INSERTS] = {(PSZ)CONFIG_FILE_NAME};
        SubstituteMessage(hwnd, text, inserts, pszMessage, cbMessage);
    }
}

int ReadConfigFile(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage, PRESULTCODES pResults,
                   PVOID pConfigInfo)
{
    PCONFIGINFO pConfig = (PCONFIGINFO)pConfigInfo;
    char line[LINEBUFSIZE];
    char lastLine[LINEBUFSIZE] = "";
    int fFound = 0;

    while (ReadStreamLine(line, sizeof(line), stream) != NULL) {
        PSZ text = SkipBlanks(line);
        if (*text == '\0' || *text == ';')
            continue;
        snprintf(lastLine, sizeof(lastLine), "%s", line);
        if (ApplyConfigLine(pConfig, text))
            fFound = 1;
    }

    if (ChildHasFailed(pResults, lastLine, pszMessage, cbMessage))
        return fFound;
    if (!fFound) {
        PrepareBadConfigMessage(hwnd, pszMessage, cbMessage);
        Log("Error: RUNPROGRAM option not found in config file\n\n");
        return 0;
    }
    if (SelectsUnzipOptions(pConfig->pszUnzipFiles)) {
        PrepareBadConfigMessage(hwnd, pszMessage, cbMessage);
        Log("Error: UNZIPFILES option %s holds an unzip option, not only members\n\n",
            pConfig->pszUnzipFiles);
        return 0;
    }
    return 1;
}
