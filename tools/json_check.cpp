/*
 * Validates a line with a recursive-descent reader over a byte range. readValue picks a reader
 * from the first byte. readSequence handles both objects and arrays and recurses one level deeper
 * for each member. isJsonRecord requires an object at the top and exactly one newline after it. No
 * reader skips white space, so any blank outside a string fails. Each reader advances p and
 * returns 0 at the first mismatch, leaving p wherever it stopped.
 */
#include "tools/json_check.h"

namespace
{

// Records nest three levels (record, balls, orientation); anything deeper is malformed anyway.
constexpr int MaxDepth = 8;

// p is the next byte and end is one past the last. Every read checks p against end before it
// dereferences.
struct Reader
{
    const char* p;
    const char* end;
};

int isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int skipDigits(Reader& reader)
{
    const char* start = reader.p;
    while (reader.p < reader.end && isDigit(*reader.p))
    {
        reader.p++;
    }
    // 1 only when at least one digit was consumed.
    return reader.p > start;
}

// Also used for ":", so `"a" :1` fails on the blank.
int readLiteral(Reader& reader, const char* literal)
{
    for (; *literal != 0; literal++, reader.p++)
    {
        if (reader.p == reader.end || *reader.p != *literal)
        {
            return 0;
        }
    }
    return 1;
}

// The records hold plain ASCII keys and strings without escapes.
int readString(Reader& reader)
{
    if (reader.p == reader.end || *reader.p != '"')
    {
        return 0;
    }
    reader.p++;
    while (reader.p < reader.end && *reader.p != '"')
    {
        char c = *reader.p;
        // Backslashes are rejected, so no escapes are allowed, and neither is the tab in "x\ty".
        // Bytes of 0x80 and above fail whether char is signed (below 0x20) or unsigned (above
        // 0x7e).
        if (c < 0x20 || c > 0x7e || c == '\\')
        {
            return 0;
        }
        reader.p++;
    }
    if (reader.p == reader.end)
    {
        return 0;
    }
    reader.p++;
    return 1;
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
int readNumber(Reader& reader)
{
    if (reader.p < reader.end && *reader.p == '-')
    {
        reader.p++;
    }
    // A leading zero stands alone. In "01" the 0 is the number, and the 1 then fails in
    // readSequence because it is neither a comma nor the close.
    if (reader.p < reader.end && *reader.p == '0')
    {
        reader.p++;
    }
    else if (!skipDigits(reader))
    {
        // ".5", "-inf" and "nan" (after "null" fails to match) all end here or in the literal
        // check.
        return 0;
    }
    if (reader.p < reader.end && *reader.p == '.')
    {
        reader.p++;
        // A digit is required after the point, which rejects "1.", and after the exponent, which
        // rejects "1e".
        if (!skipDigits(reader))
        {
            return 0;
        }
    }
    if (reader.p < reader.end && (*reader.p == 'e' || *reader.p == 'E'))
    {
        reader.p++;
        if (reader.p < reader.end && (*reader.p == '+' || *reader.p == '-'))
        {
            reader.p++;
        }
        if (!skipDigits(reader))
        {
            return 0;
        }
    }
    return 1;
}

int readValue(Reader& reader, int depth);

int readSequence(Reader& reader, int depth, char close, int withKeys)
{
    // Precondition: p is on the opening bracket. An empty object or array closes at once.
    reader.p++;
    if (reader.p < reader.end && *reader.p == close)
    {
        reader.p++;
        return 1;
    }
    for (;;)
    {
        // After a comma, a close fails here for objects ("{\"a\":1,}") and in readNumber for
        // arrays.
        if (withKeys && !(readString(reader) && readLiteral(reader, ":")))
        {
            return 0;
        }
        if (!readValue(reader, depth + 1) || reader.p == reader.end)
        {
            return 0;
        }
        char c = *reader.p++;
        if (c == close)
        {
            return 1;
        }
        // A mismatched close such as "[1,2}" ends here.
        if (c != ',')
        {
            return 0;
        }
    }
}

int readValue(Reader& reader, int depth)
{
    // The top object is depth 0. In "{\"a\":[[[[[[[[[[1]]]]]]]]]]}" the ninth array sits at depth
    // 9 and is rejected.
    if (reader.p == reader.end || depth > MaxDepth)
    {
        return 0;
    }
    switch (*reader.p)
    {
    case '{':
        return readSequence(reader, depth, '}', 1);
    case '[':
        return readSequence(reader, depth, ']', 0);
    case '"':
        return readString(reader);
    case 'n':
        return readLiteral(reader, "null");
    default:
        return readNumber(reader);
    }
}

} // namespace

// 1 when the text is exactly one JSON object without white space, followed by one newline.
int isJsonRecord(const char* text, int length)
{
    Reader reader = {text, text + length};
    // The first byte must open an object, so "[1]" fails.
    if (length < 2 || text[0] != '{' || !readValue(reader, 0))
    {
        return 0;
    }
    // Exactly one byte may remain, and it must be the newline. This rejects a missing newline, a
    // second newline and a second object.
    return reader.end - reader.p == 1 && *reader.p == '\n';
}
