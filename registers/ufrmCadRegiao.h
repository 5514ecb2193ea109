#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the regions. A region fixed by the system (flSistema) can be shown and picked only.
class TfrmCadRegiao : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadRegiao(QWidget *parent = nullptr);

    bool flSistema = false;
    QLineEdit *edtNmRegiao;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

protected:
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;

private:
    bool registroFixo();
};
