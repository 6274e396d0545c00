/*
 * Truncates input at its first line break, keeps the cursor within the shortened text and always
 * reports it acceptable.
 */
#include "platform/LineBreakValidator.h"

QValidator::State LineBreakValidator::validate(QString &input, int &pos) const
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char16_t c = input.at(i).unicode();
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            input.truncate(i);
            pos = qMin(pos, int(i));
            break;
        }
    }
    return Acceptable;
}
