#pragma once

#include "db/Dataset.h"

#include <QDateTime>

// Today's working-hours window of a user.
struct TJanelaExpediente
{
    QDateTime Inicio;
    QDateTime Fim;
    bool FuncionarioTemHorario = false;
    bool DiaComRegraDefinida = false;
};

// The window of the day of Agora under the rule in the first row of Regra (empty: no rule). Without a
// rule, for an exempt user, or on a day the rule does not mark, the whole day 00:00:00 to 23:59:59.
// Throws std::invalid_argument for a time text that is not "hh:mm".
TJanelaExpediente CalculaJanelaDoDia(const db::Dataset &Regra, bool Isento, const QDateTime &Agora);
