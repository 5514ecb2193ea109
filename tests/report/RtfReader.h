#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace testsupport {

// Reads back what tests check of an RTF file: its paragraphs (text, where they belong, the frame they
// sit in, a few character properties), its sections and its pictures. Throws on unbalanced groups.
struct RtfParagraph
{
    QString text;
    QString destination; // "body", "header" or "footer"
    int section = 0;
    bool framed = false;
    int posx = 0, posy = 0, width = 0; // twips, for framed paragraphs
    QString alignment = "l";
    bool bold = false;
    int fill = 0; // colour table index of the background, 0 for none
};

struct RtfSection
{
    int width = 0, height = 0; // twips
    bool landscape = false;
};

struct RtfPicture
{
    QByteArray data; // decoded from hex
    int section = 0;
    int posx = 0, posy = 0;
};

struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs;
    std::vector<RtfSection> sections;
    std::vector<RtfPicture> pictures;

    QStringList texts(const QString &destination, int section = -1) const
    {
        QStringList out;
        for (const RtfParagraph &p : paragraphs)
            if (p.destination == destination && (section < 0 || p.section == section) && !p.text.isEmpty())
                out << p.text;
        return out;
    }
    const RtfParagraph *find(const QString &text) const
    {
        for (const RtfParagraph &p : paragraphs)
            if (p.text == text)
                return &p;
        return nullptr;
    }
};

class RtfReader
{
public:
    static RtfDocument read(const QByteArray &rtf)
    {
        RtfReader reader(rtf);
        reader.parse();
        return reader.document_;
    }

private:
    struct State
    {
        QString destination = "body";
        bool skip = false;
        bool picture = false;
        int unicodeSkip = 1;
        RtfParagraph paragraph;
    };

    explicit RtfReader(const QByteArray &rtf) : rtf_(rtf) { document_.sections.emplace_back(); }

    void parse()
    {
        std::vector<State> stack{State()};
        int pendingSkip = 0;
        for (qsizetype i = 0; i < rtf_.size();) {
            const char c = rtf_[i];
            State &state = stack.back();
            if (c == '{') {
                stack.push_back(stack.back());
                ++i;
            } else if (c == '}') {
                if (state.picture)
                    document_.pictures.push_back({QByteArray::fromHex(picture_), current_,
                                                  state.paragraph.posx, state.paragraph.posy});
                picture_.clear();
                const RtfParagraph carried = state.paragraph;
                stack.pop_back();
                if (stack.empty())
                    throw std::runtime_error("unbalanced braces");
                if (!stack.back().skip && !carried.text.isEmpty() &&
                    stack.back().destination == carried.destination)
                    stack.back().paragraph.text = carried.text; // text of a group continues the paragraph
                ++i;
            } else if (c == '\\') {
                i = control(stack, i + 1, pendingSkip);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                if (state.picture)
                    picture_ += c;
                else if (pendingSkip > 0)
                    --pendingSkip;
                else if (!state.skip)
                    state.paragraph.text += QChar(uchar(c));
                ++i;
            }
        }
        if (stack.size() != 1)
            throw std::runtime_error("unbalanced braces");
    }

    qsizetype control(std::vector<State> &stack, qsizetype i, int &pendingSkip)
    {
        State &state = stack.back();
        RtfParagraph &p = state.paragraph;
        const char first = rtf_[i];
        if (!std::isalpha(uchar(first))) {
            if (first == '\'') {
                if (!state.skip)
                    p.text += QChar(QByteArray::fromHex(rtf_.mid(i + 1, 2)).at(0) & 0xFF);
                return i + 3;
            }
            if (first == '*')
                state.skip = true;
            else if (!state.skip && (first == '\\' || first == '{' || first == '}'))
                p.text += QChar(first);
            return i + 1;
        }
        qsizetype end = i;
        while (end < rtf_.size() && std::isalpha(uchar(rtf_[end])))
            ++end;
        const QByteArray word = rtf_.mid(i, end - i);
        qsizetype digits = end;
        if (digits < rtf_.size() && rtf_[digits] == '-')
            ++digits;
        while (digits < rtf_.size() && std::isdigit(uchar(rtf_[digits])))
            ++digits;
        const bool hasNumber = digits > end;
        const int value = hasNumber ? rtf_.mid(end, digits - end).toInt() : 0;
        if (digits < rtf_.size() && rtf_[digits] == ' ')
            ++digits;
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")
            state.skip = true;
        else if (word == "pict")
            state.picture = true;
        else if (word == "header" || word == "footer")
            state.destination = QString::fromLatin1(word);
        else if (word == "uc")
            state.unicodeSkip = value;
        else if (word == "u" && !state.skip) {
            p.text += QChar(char16_t(value < 0 ? value + 0x10000 : value));
            pendingSkip = state.unicodeSkip;
        } else if (word == "pard") {
            const QString text = p.text;
            p = RtfParagraph();
            p.text = text;
        } else if (word == "par" && !state.skip) {
            p.destination = state.destination;
            p.section = current_;
            document_.paragraphs.push_back(p);
            p.text.clear();
        } else if (word == "sect") {
            ++current_;
            document_.sections.emplace_back();
        } else if (word == "pgwsxn" || word == "paperw") {
            document_.sections.back().width = value;
        } else if (word == "pghsxn" || word == "paperh") {
            document_.sections.back().height = value;
        } else if (word == "lndscpsxn") {
            document_.sections.back().landscape = true;
        } else if (word == "posx") {
            p.posx = value;
            p.framed = true;
        } else if (word == "posy") {
            p.posy = value;
        } else if (word == "absw") {
            p.width = value;
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            p.alignment = QString::fromLatin1(word.mid(1));
        } else if (word == "b") {
            p.bold = !hasNumber || value != 0;
        } else if (word == "plain") {
            p.bold = false;
        } else if (word == "cbpat") {
            p.fill = value;
        } else if (word == "tab" && !state.skip) {
            p.text += '\t';
        } else if (word == "line" && !state.skip) {
            p.text += '\n';
        }
        return digits;
    }

    QByteArray rtf_;
    RtfDocument document_;
    QByteArray picture_;
    int current_ = 0;
};

} // namespace testsupport
