/* Ravodurura: GB (code page 936) <-> BIG5 (code page 950) text conversion.
 *
 * Converts the characters, not only the code page: simplified characters become the
 * traditional ones used in Taiwan on the way to BIG5 (OpenCC "s2tw"), and back to
 * simplified on the way to GB (OpenCC "tw2s"). A character that the target code page
 * lacks becomes "?", and so does a byte sequence that is not valid in the source
 * code page.
 *
 * Both entry points have the same shape: the caller hands over the source text and
 * the buffer that receives the result; nothing else is returned or reported.
 *
 *   source    NUL-terminated text in the source code page; may be empty; a null
 *             pointer counts as the empty text.
 *   dest      receives the NUL-terminated result. The result never takes more than
 *             2 * strlen(source) + 1 bytes; a smaller buffer receives the longest
 *             prefix of whole characters that fits. Null: nothing is written.
 *   destSize  the size of dest in bytes.
 *
 * Example:
 *
 *   char big5[2 * sizeof gb + 1];
 *   GBtoBIG5(gb, big5, sizeof big5);
 *
 * Safe to call from several threads at once. Loaded at run time as "Ravodurura.dll"
 * (Ravodurura.so on Linux).
 *
 * Windows has neither iconv nor OpenCC: there the library converts with tables generated
 * from the Linux one (RavodururaTables.cpp, by MakeRavodururaTables.cpp), one character
 * at a time. For every single character, broken and unmappable ones included, both give
 * the same bytes, and they share the rules above. Texts can differ where OpenCC converts
 * a word as a whole: the place name "后里" stays "后里" on Linux, while the tables give
 * "後裡", what "后" and "里" become on their own.
 */
#ifndef RAVODURURA_H
#define RAVODURURA_H

#ifdef __cplusplus
extern "C" {
#endif

void GBtoBIG5(const char* source, char* dest, int destSize);
void BIG5toGB(const char* source, char* dest, int destSize);

#ifdef __cplusplus
}
#endif

#endif
