#include "db/Batches.h"

#include <QStringList>

namespace db {
namespace {

// Whether a string or a block comment is still open at the end of the line.
struct ScanState
{
    bool inString = false;
    bool inQuotedName = false;
    int commentDepth = 0;
};

void scanLine(const QString &line, ScanState &state)
{
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar following = i + 1 < line.size() ? line[i + 1] : QChar();
        if (state.commentDepth > 0) {
            if (c == u'*' && following == u'/') {
                --state.commentDepth;
                ++i;
            } else if (c == u'/' && following == u'*') {
                ++state.commentDepth;
                ++i;
            }
        } else if (state.inString) {
            state.inString = c != u'\''; // a doubled quote closes and reopens
        } else if (state.inQuotedName) {
            state.inQuotedName = c != u']';
        } else if (c == u'\'') {
            state.inString = true;
        } else if (c == u'[') {
            state.inQuotedName = true;
        } else if (c == u'-' && following == u'-') {
            return;
        } else if (c == u'/' && following == u'*') {
            ++state.commentDepth;
            ++i;
        }
    }
}

} // namespace

std::vector<Batch> splitBatches(const QString &script)
{
    std::vector<Batch> batches;
    const QStringList lines = QString(script).replace("\r\n", "\n").split(u'\n');
    ScanState state;
    QStringList current;
    int firstLine = 1;
    auto finish = [&](int nextLine) {
        const QString text = current.join(u'\n');
        if (!text.trimmed().isEmpty())
            batches.push_back(Batch{text, firstLine});
        current.clear();
        firstLine = nextLine;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const bool outside = !state.inString && !state.inQuotedName && state.commentDepth == 0;
        if (outside && lines[i].trimmed().compare("GO", Qt::CaseInsensitive) == 0) {
            finish(i + 2);
            continue;
        }
        current << lines[i];
        scanLine(lines[i], state);
    }
    finish(int(lines.size()) + 1);
    return batches;
}

} // namespace db
