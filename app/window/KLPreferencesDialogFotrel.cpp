// The companion-service tab of the preferences dialog.
#include "KLPreferencesDialog.h"

#include "KLSettings.h"
#include "YSCtrlr.h"

#include <ZRWidgets/MavrelMessageBox.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The longest computer name the service keeps, in UTF-8 bytes.
constexpr int kMaxComputerNameBytes = 255;

// The publish controller behind the page.
class KLFotrelPublishAccount : public KLFotrelAccount {
 public:
  // Keeps a reference to the context's service provider, which must therefore outlive this
  // account.
  explicit KLFotrelPublishAccount(const KLAppContext& context) : mServices(context.services()) {}
  bool isAuthorized() override { return ctrlr()->isAuthorized(); }
  bool allowPublish() override { return ctrlr()->allowPublish(); }
  void loadServiceCombo(QComboBox* box) override { ctrlr()->loadServiceCombo(box); }
  QString catalogDisplayName() override { return ctrlr()->catalogDisplayName(); }
  void setCatalogDisplayName(const QString& name) override { ctrlr()->setCatalogDisplayName(name); }
  QString signedInMessage() override { return ctrlr()->signedInMessage(); }
  int32_t switchService(QWidget* parent) override { return static_cast<int32_t>(ctrlr()->switchService(parent)); }
  bool acquireUserAuthorization(QWidget* parent, int32_t type) override {
    return ctrlr()->acquireUserAuthorization(parent, static_cast<ZRRemoteServiceType>(type));
  }
  bool resetService(QWidget* parent, bool ask) override { return ctrlr()->resetService(parent, ask); }

 private:
  // The controller is fetched from the provider on each call, so no pointer to it is held between
  // calls.
  YSCtrlr* ctrlr() const { return &mServices.publisher(); }

  KLAppServiceProvider& mServices;
};

// A computer name the service can show: control characters dropped, at most 255 UTF-8
// bytes, never cut inside a character.
QString sanitizedComputerName(const QString& text) {
  QString name;
  // Filters one UTF-16 unit at a time. Surrogate pairs pass through whole, since neither half is
  // in the control category.
  for (const QChar c : text)
    if (!c.isNull() && c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
        c != QChar::ParagraphSeparator)
      name.append(c);
  // The limit counts UTF-8 bytes while chop removes UTF-16 units, so the size is measured again
  // after each cut. With 64 emoji of 4 bytes, 256 in all, the first chop takes a low surrogate and
  // the next line its high one, leaving 63 emoji and 252 bytes.
  while (name.toUtf8().size() > kMaxComputerNameBytes) {
    name.chop(1);
    if (!name.isEmpty() && name.at(name.size() - 1).isHighSurrogate()) name.chop(1);
  }
  return name;
}

}  // namespace

std::unique_ptr<KLFotrelAccount> KLFotrelAccount::standard(const KLAppContext& context) {
  return std::make_unique<KLFotrelPublishAccount>(context);
}

// Fills the service list, then sets the page to the signed-in or signed-out state. Run it once per
// dialog, as it connects the buttons.
void KLPreferencesDialog::initializeControlsFotrel() {
  Ui_KLPreferencesDialog& ui = *mUi;
  const bool signedIn = mEnv.fotrel->isAuthorized();
  mEnv.fotrel->loadServiceCombo(ui.comboService);
  setupFotrelControls(signedIn);
  connect(ui.btnSignIn, &QPushButton::clicked, this, &KLPreferencesDialog::onSignIn);
  connect(ui.btnReset, &QPushButton::clicked, this, &KLPreferencesDialog::onResetFotrel);
  // A stored size with no matching entry gives index -1, which leaves the box without a selection;
  // writeFotrelValues then stores "Standard".
  ui.comboImageSize->setCurrentIndex(ui.comboImageSize->findText(mEnv.settings->fotrelImageSize(), Qt::MatchExactly |
                                                                                                         Qt::MatchCaseSensitive));
}

// Switches the page between its two states and may be called repeatedly. Both branches set the
// same group of controls, so a control added to one needs its counterpart in the other.
void KLPreferencesDialog::setupFotrelControls(bool signedIn) {
  Ui_KLPreferencesDialog& ui = *mUi;
  if (signedIn) {
    ui.editComputerName->setText(mEnv.fotrel->catalogDisplayName());
    ui.editComputerName->selectAll();
    // While signed in the service is changed through the Change Account button, which reaches
    // switchService in onSignIn, and not through this list.
    ui.comboService->setEnabled(false);
    ui.btnSignIn->setText(tr("Change Account"));
    ui.btnSignIn->setEnabled(true);
    ui.editComputerName->show();
    ui.labelComputerName->show();
    ui.btnReset->show();
    ui.labelSignInMessage->setText(mEnv.fotrel->signedInMessage());
    ui.labelSignInMessage->show();
  } else {
    ui.editComputerName->hide();
    ui.labelComputerName->hide();
    ui.btnReset->hide();
    ui.btnSignIn->setText(tr("Sign In"));
    ui.labelSignInMessage->hide();
    // Signing in is offered only where publishing is allowed.
    ui.btnSignIn->setEnabled(mEnv.fotrel->allowPublish());
    ui.comboService->setEnabled(true);
  }
}

// One button serves two purposes: with an account it switches the service, without one it signs in
// to the service selected in the list. A cancelled or failed attempt leaves the page as it was.
void KLPreferencesDialog::onSignIn() {
  Ui_KLPreferencesDialog& ui = *mUi;
  if (mEnv.fotrel->isAuthorized()) {
    const int32_t type = mEnv.fotrel->switchService(this);
    if (type == 0) return;
    // The list is disabled at this point, but its selection can still be set from code. A type
    // with no entry leaves the selection alone.
    for (int i = 0; i < ui.comboService->count(); ++i)
      if (ui.comboService->itemData(i).toInt() == type) ui.comboService->setCurrentIndex(i);
  } else {
    if (!mEnv.fotrel->acquireUserAuthorization(this, ui.comboService->currentData().toInt())) return;
  }
  setupFotrelControls(true);
}

void KLPreferencesDialog::onResetFotrel() {
  // The result is not needed: the state is read afresh on the next line, so a reset that was
  // declined keeps the signed-in page.
  mEnv.fotrel->resetService(this, true);
  setupFotrelControls(mEnv.fotrel->isAuthorized());
}

// Finds the tab by its title, not by a fixed position. If no tab has that title, the current tab
// stays.
void KLPreferencesDialog::selectFotrelTab() {
  QTabWidget* tabs = mUi->tabWidget;
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i) == YSCtrlr::kPublishServiceName) {
      tabs->setCurrentIndex(i);
      return;
    }
  }
}

// Stores the cleaned computer name and returns false only when an account is signed in and nothing
// is left of the name. In that case the tab with the field is brought to the front after the
// warning.
bool KLPreferencesDialog::validateFotrelMachineName() {
  if (!mFotrelOffered) return true;
  Ui_KLPreferencesDialog& ui = *mUi;
  const QString name = sanitizedComputerName(ui.editComputerName->text());
  if (!name.isEmpty()) mEnv.fotrel->setCatalogDisplayName(name);
  if (mEnv.fotrel->isAuthorized() && name.isEmpty()) {
    MavrelMessageBox::warning(this, windowTitle(),
                              tr("%1 Computer Name needs to be set.").arg(YSCtrlr::kPublishServiceName),
                              MavrelMessageBox::Ok);
    selectFotrelTab();
    return false;
  }
  return true;
}

void KLPreferencesDialog::writeFotrelValues(KLSettings* settings) {
  // The stored words are never translated.
  settings->setFotrelImageSize(mUi->comboImageSize->currentIndex() == 1 ? QStringLiteral("2X")
                                                                         : QStringLiteral("Standard"));
}
