// The point-cloud reconstruction dialog on its own, without the application and without the
// kernel: for trying out its import, analyses and constraint list.
#include "dialogs/point_reconstruction/zevovid_ozidur4_dialog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ZevovidOzidur4Dialog dialog;
    dialog.show();
    return application.exec();
}
