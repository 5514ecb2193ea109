#pragma once

#include "forms/base/ufrmCad_SP.h"

// The register of records with detail pages: the record stands on the first QtdAbasFixas pages of
// pgcDados, the further pages show what hangs on it. While a record is included or altered the detail
// pages cannot be reached; after a save the user stays on the record, read-only, with its details.
class TfrmCad_SPMestreDetalhe : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCad_SPMestreDetalhe(QWidget *parent = nullptr);

    QTabWidget *pgcDados;
    QWidget *tbsPrincipal;
    int QtdAbasFixas = 1;

protected:
    void FormShow() override;
    void tbsDadosShow() override;
    void MostraDados() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void AposProcedimentoDaGravacao() override;
    // Once a save went through and the list stands on the saved record: shows it again.
    virtual void MostraGravado() { SetFields(); }
    void FinalizaGravacao() override {}
    void FinalizaExclusao() override;

    // Shows or hides the tabs of the detail pages and enables or disables the fixed pages.
    void MostraDetalhes(bool mostrar);
    bool EhPaginaFixa(int indice) const { return indice >= 0 && indice < QtdAbasFixas; }
};
