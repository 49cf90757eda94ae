#pragma once

#include "core/app/reporter.h"

#include <QString>
#include <QStringList>

namespace qarna {

// Splits text at every occurrence of delimiter, keeping empty pieces; the remainder after the
// last delimiter is the last piece ("a,,b," gives a, "", b, "").
QStringList SplitText(const QString &text, const QString &delimiter);

// Evaluator of arrangement expressions: yarn sequences such as 10A5B2(1C1D) over the letters A
// to O, and number lists such as 10(1,2,3,4),5,6 when Separator is ",". Short-lived: set the
// expression, call one operation, drop it.
//
// An expansion is limited to kMaxThreads threads (and its intermediate text to
// kMaxResolvedLength characters), far beyond any real fabric or drafting: an expression that
// would pass the limit throws Exception instead of exhausting memory. Brackets nested deeper
// than kMaxNesting levels are refused as a wrong bracket structure (Exception), so that the
// evaluation stays linear in the length of its text and its result.
class TFabricCalculator
{
public:
    static constexpr qsizetype kMaxThreads = 1000000;
    static constexpr qsizetype kMaxResolvedLength = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxNesting = 32;

    QString Expression;
    QStringList Tokens;
    QString Separator;
    bool ShowErrors = true;
    // Receives "排列顺序有错请检查！" when ShowErrors is on and the brackets are wrong.
    TReporter Reporter;
    // Text that Tokenize dropped as neither a delimiter nor a count.
    QString Rejected;
    // Set when the last ResolveGroups met a wrong bracket structure.
    bool HadError = false;

    void SetExpression(const QString &text);
    QString Expand();
    QString Normalize();
    QString RunLengthEncode() const;
    QString Compress(int style) const;

    void Tokenize(const QString &text);
    // The letters of every count-letter pair of the text's tokens; reads the text in one walk
    // and leaves Tokens empty.
    QString ExpandLetters(const QString &text);
    void ResolveGroups();
    static bool IsRepeatGroup(const QStringList &items, qsizetype first, qsizetype last);

    // A count as the evaluator reads it: a trimmed decimal integer with an optional sign that
    // fits 32 bits.
    static bool IsInteger(const QString &token, int *value = nullptr);
    static bool IsDelimiter(QChar c);

private:
    static bool isIntegerView(QStringView token, int *value = nullptr);
};

} // namespace qarna
