#include "login/ufrmLogin.h"
#include "tests/login/BancoLogin.h"

TEST(ClarearCor, ClareiaCadaComponenteAte255)
{
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(0, 128, 64), 0.3), QColor(0, 166, 83));
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(200, 250, 10), 0.2), QColor(240, 255, 12));
}
