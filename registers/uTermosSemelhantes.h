#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A search term of the similar-name finders and the number of its words.
struct TermoSemelhante
{
    QString Nome;
    int Tamanho = 0;
    bool operator==(const TermoSemelhante &outro) const = default;
};

// The terms of a typed name: its leading parts of n words (from all of them down to two), then each
// word alone, without the first occurrence of each stop word. Blanks in excess give no empty word.
QList<TermoSemelhante> MontaTermosSemelhantes(const QString &Nome, const QStringList &PalavrasIgnoradas);

// Stop words of the city and neighbourhood finders, and of the street finder.
const QStringList &PalavrasIgnoradasDeLugar();
const QStringList &PalavrasIgnoradasDeLogradouro();
