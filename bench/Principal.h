#pragma once

// The main of a benchmark program: Qt offscreen, the local time zone read once as the program's own main
// does, an application of the kind the benchmarks need (QApplication for forms), and what must go before
// it does.

#include "platform/os/Clock.h"

#include <QByteArray>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

template <class Aplicacao>
int roda(int argc, char **argv, const std::function<void()> &antesDaAplicacaoSair = {})
{
    os::readLocalTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacao aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QThreadPool::globalInstance()->waitForDone();
    if (antesDaAplicacaoSair)
        antesDaAplicacaoSair();
    return 0;
}

} // namespace bench
