// The application object: its forms, its drawing threads and its message loop.
#include "application.h"

#include <utility>

#include "face.h"

TApplication::TApplication(std::string name, std::string desktopId)
    : TComponent(nullptr),
      name_(std::move(name)),
      desktopId_(std::move(desktopId)),
      peer_(MakePeer(*this)) {}

TApplication::~TApplication() {
  peer_->Ending();
  // The forms' windows must go while the desktop's application object still exists.
  DestroyComponents();
}

bool TApplication::Initialize() {
  return peer_->Initialize();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  const auto previous = mainForm_->OnClosed;
  mainForm_->OnClosed = [this, previous] {
    if (previous) previous();
    peer_->Quit();
  };
  mainForm_->Show();
  peer_->Loop();
  mainForm_->OnClosed = previous;
  pool_.Stop();
}
