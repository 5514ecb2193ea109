#pragma once

// The program's own path for the benchmarks of forms: the data module on a fresh embedded database with
// the whole database/ folder loaded, the services object and a scripted user interface (or one with the
// program's own preview); and the main of such a benchmark, offscreen, reading the local time zone once
// as the program's own main does.

#include "bench/Principal.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "platform/report/preview/PreviewWindow.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

// The scripted interface with the program's own preview: a report's pages go into the preview window,
// shown with its first page drawn, then closed.
struct InterfaceComVisualizacao : testsupport::InterfaceRoteirizada
{
    void visualizaRelatorio(report::Document documento, const report::Exporters &exportacoes) override
    {
        relatorios.push_back({documento.title, documento.pages.size(), {}, exportacoes});
        report::PreviewWindow janela(std::move(documento), exportacoes);
        janela.resize(900, 800);
        janela.show();
        QApplication::processEvents();
    }
};

struct ProgramaNoBancoEmbutido
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface;
    std::unique_ptr<TLocal> local;

    // In memory, or in `arquivo` (its siblings beside it) as the program keeps its database.
    explicit ProgramaNoBancoEmbutido(const QString &pastaDoBanco,
                                     std::shared_ptr<testsupport::InterfaceRoteirizada> usada =
                                         std::make_shared<testsupport::InterfaceRoteirizada>(),
                                     const QString &arquivo = {})
        : interface(std::move(usada))
    {
        db::sqlite::Options banco;
        banco.path = arquivo;
        db::sqlite::openEmbedded(dm->ADOConnection1, banco);
        db::sqlite::loadDatabase(dm->ADOConnection1, pastaDoBanco);
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
    }
};

inline int rodaBenchmarks(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
