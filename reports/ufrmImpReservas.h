#pragma once

#include "reports/uImpPorDataEFilial.h"

// "Relatório de Reservas": the reservations of a period in the marked branches, of every status and
// both types, by branch, with the quantity reserved per item; the type chosen only heads the report.
class TfrmImpReserva : public TfrmImpPorDataEFilial
{
    Q_OBJECT
public:
    explicit TfrmImpReserva(QWidget *parent = nullptr);
};
