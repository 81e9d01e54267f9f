#!/bin/sh
# Builds Info-ZIP UnZip from Debian's source package, with Debian's patches
# (its security fixes among them) and one of ours, and with bzip2 linked in
# statically, stripped: the unzip program that setup files carry by
# default, so that the machine they run on needs no unzip of its own.
# Writes DEST/unzip and does nothing when it is there already.
#
# Usage: scripts/build-unzip.sh DEST
set -eu

package=unzip
version=6.0-28
. "$(dirname "$0")/third-party-build.sh"
rm -rf "$dest/build" "$dest/unzip"
cp -a "$source" "$dest/build"
# Ours: UnZip writes each message in its own write(), a listing line in
# three and an extraction line in two, and asks for the terminal's size
# before every one. Read through a pipe, as the installer reads it, every
# piece wakes the reader. When standard output is no terminal, the pieces
# of a line now go out in one write(), in the same order with what goes to
# standard error, and the size is asked for only when paging (-M) needs it.
patch -s -p1 -d "$dest/build" <<'PATCH'
--- a/fileio.c
+++ b/fileio.c
@@ -99,8 +99,11 @@
 #    define WriteError(buf,len,strm) \
      ((extent)fwrite((char *)(buf),1,(extent)(len),strm) != (extent)(len))
 #  else
+     /* Whatever goes to standard output or error first writes the start of
+        a line kept back by UzpMessagePrnt(), so that the order stays. */
 #    define WriteError(buf,len,strm) \
-     ((extent)write(fileno(strm),(char *)(buf),(extent)(len)) != (extent)(len))
+     ((((strm) == stdout || (strm) == stderr) && write_kept_line()) || \
+      (extent)write(fileno(strm),(char *)(buf),(extent)(len)) != (extent)(len))
 #  endif
 #endif /* ?WINDLL */
 
@@ -134,6 +137,10 @@
 #if (defined(USE_DEFLATE64) && defined(__16BIT__))
 static int partflush OF((__GPRO__ uch *rawbuf, ulg size, int unshrink));
 #endif
+static int keeps_lines_whole OF((void));
+static int write_kept_line OF((void));
+static void write_kept_line_at_exit OF((void));
+static int keep_or_write_line OF((ZCONST uch *text, extent len));
 #ifdef VMS_TEXT_CONV
 static int is_vms_varlen_txt OF((__GPRO__ uch *ef_buf, unsigned ef_len));
 #endif
@@ -1241,6 +1248,64 @@
 
 
 
+/*---------------------------------------------------------------------------
+    Messages to standard output come in pieces (a listing line in three,
+    an extraction line in two).  When standard output is no terminal, the
+    pieces of a line are kept until the line ends and then written in one
+    write(), so that a program reading the output through a pipe is woken
+    once a line, not once a piece; a terminal still shows each piece at
+    once.  Anything else written to standard output or error writes the
+    kept text first, and so does the program's end.
+  ---------------------------------------------------------------------------*/
+
+static char kept_line[1024];
+static extent kept_length = 0;
+
+static int keeps_lines_whole()
+{
+    static int keeps = -1;
+
+    if (keeps < 0) {
+        keeps = !isatty(fileno(stdout));
+        if (keeps)
+            atexit(write_kept_line_at_exit);
+    }
+    return keeps;
+}
+
+/* Returns nonzero when the kept text could not be written. */
+static int write_kept_line()
+{
+    extent length = kept_length;
+
+    kept_length = 0;
+    return length != 0 &&
+           (extent)write(fileno(stdout), kept_line, length) != length;
+}
+
+static void write_kept_line_at_exit()
+{
+    (void)write_kept_line();
+}
+
+static int keep_or_write_line(text, len)
+    ZCONST uch *text;
+    extent len;
+{
+    if (kept_length + len > sizeof(kept_line)) {
+        if (write_kept_line())
+            return 1;
+        if (len > sizeof(kept_line))
+            return WriteError(text, len, stdout);
+    }
+    memcpy(kept_line + kept_length, text, len);
+    kept_length += len;
+    return text[len - 1] == '\n' ? write_kept_line() : 0;
+}
+
+
+
+
 /*****************************/
 /* Function UzpMessagePrnt() */
 /*****************************/
@@ -1306,6 +1371,8 @@
         outfp = (FILE *)stderr;
     else
         outfp = (FILE *)stdout;
+    if ((outfp == stderr || MSG_LNEWLN(flag)) && write_kept_line())
+        return 1;
 
 #ifdef QUERY_TRNEWLN
     /* some systems require termination of query prompts with '\n' to force
@@ -1326,6 +1393,9 @@
     }
 
 #ifdef MORE
+    /* The screen's size matters only to paging (-M): asked for every
+       message, it would cost a system call each. */
+    if (((Uz_Globs *)pG)->M_flag) {
 # ifdef SCREENSIZE
     /* room for --More-- and one line of overlap: */
 #  if (defined(SCREENWIDTH) && defined(SCREENLWRAP))
@@ -1341,6 +1411,7 @@
     ((Uz_Globs *)pG)->width = SCREENWIDTH;
 #  endif
 # endif
+    }
 #endif /* MORE */
 
     if (MSG_LNEWLN(flag) && !((Uz_Globs *)pG)->sol) {
@@ -1433,7 +1504,11 @@
 #ifdef OS2DLL
         if (!((Uz_Globs *)pG)->redirect_text) {
 #endif
-            if ((error = WriteTxtErr(q, size, outfp)) != 0)
+            if (outfp == stdout && keeps_lines_whole())
+                error = keep_or_write_line(q, (extent)size);
+            else
+                error = WriteTxtErr(q, size, outfp);
+            if (error != 0)
                 return error;
 #ifndef VMS     /* 2005-09-16 SMS.  See note at "WriteTxtErr()", above. */
             fflush(outfp);
PATCH
# Debian's own build of its unzip package (debian/rules), with bzip2 linked
# in: only glibc is left to the machine, as for the installer. (A fully
# static glibc would add most of a megabyte to every setup file.)
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=-format dpkg-buildflags --get "$1"; }
defines="-DACORN_FTYPE_NFS -DWILD_STOP_AT_DIR -DLARGE_FILE_SUPPORT -DUNICODE_SUPPORT"
defines="$defines -DUNICODE_WCHAR -DUTF8_MAYBE_NATIVE -DNO_LCHMOD -DDATE_FORMAT=DF_YMD"
defines="$defines -DUSE_BZIP2 -DIZ_HAVE_UXUIDGID -DNOMEMCPY -DNO_WORKING_ISPRINT"
(cd "$dest/build" && make -f unix/Makefile unzip D_USE_BZ2=-DUSE_BZIP2 L_BZ2=/usr/lib/x86_64-linux-gnu/libbz2.a CC=gcc \
  CF="$(flags CFLAGS) -Wall $(flags CPPFLAGS) -I. $defines" LF2="$(flags LDFLAGS)" \
  >"$dest/build.log" 2>&1) ||
  { tail -n 30 "$dest/build.log" >&2; exit 1; }
strip -o "$dest/unzip" "$dest/build/unzip"
touch "$stamp"
