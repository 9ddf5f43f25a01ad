// The application object: its forms, its drawing threads, the loop and the program's end.
#include "application.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "face.h"

TApplication::TApplication(std::string name, std::string desktopId)
    : TComponent(nullptr),
      name_(std::move(name)),
      desktopId_(std::move(desktopId)),
      peer_(MakePeer(*this)) {}

TApplication::~TApplication() {
  End();
}

bool TApplication::Initialize() {
  return peer_->Initialize();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return End();
  const auto previous = mainForm_->OnClosed;
  mainForm_->OnClosed = [this, previous] {
    if (previous) previous();
    peer_->Quit();
  };
  mainForm_->Show();
  peer_->Loop();
  // A face whose loop returns has ended the program by then.
  if (!ended_) {
    std::fprintf(stderr, "%s: the face's loop returned before the program ended\n", name_.c_str());
    std::abort();
  }
}

void TApplication::End() {
  if (ended_) return;
  ended_ = true;
  pool_.Stop();
  peer_->Ending();
  DestroyComponents();
  mainForm_ = nullptr;
}
