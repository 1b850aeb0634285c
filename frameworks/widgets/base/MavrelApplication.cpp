/*
 * Builds the application object with the kit's font substitutions, default font and proxy style in
 * place.
 */
#include <ZRWidgets/MavrelApplication.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelProxyStyle.h>

MavrelApplication::MavrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  MavrelFont::installSubstitutions();
  setFont(MavrelFont::kFont);
  setStyle(new MavrelProxyStyle());
}
