// Starts the embedded browser once, away from the program: Chromium ends the whole process when it cannot
// start (as root without its sandbox, without its helper process), so the program asks this probe first.
// Exit code 0: a page loaded; anything else: the browser cannot start on this workstation.
#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>

#if defined(__SANITIZE_ADDRESS__)
// Built with the address sanitizer (the tests' build): Chromium frees some of its objects through a pointer
// whose static type has another size, in code that is not ours; the probe must not stop there.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
#endif

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication aplicacao(argc, argv);
    QWebEnginePage pagina;
    QObject::connect(&pagina, &QWebEnginePage::loadFinished,
                     [](bool carregou) { QCoreApplication::exit(carregou ? 0 : 2); });
    pagina.setHtml("<html><body></body></html>");
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    return aplicacao.exec();
}
