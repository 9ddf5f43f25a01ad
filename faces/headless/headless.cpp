// The peers of a program without a face: they show nothing and never tick.
#include "face.h"

std::unique_ptr<ApplicationPeer> MakePeer(TApplication& /*application*/) {
  return std::make_unique<ApplicationPeer>();
}
std::unique_ptr<FormPeer> MakePeer(TForm& /*form*/) {
  return std::make_unique<FormPeer>();
}
std::unique_ptr<ButtonPeer> MakePeer(TButton& /*button*/) {
  return std::make_unique<ButtonPeer>();
}
std::unique_ptr<ImagePeer> MakePeer(TImage& /*image*/) {
  return std::make_unique<ImagePeer>();
}
std::unique_ptr<TimerPeer> MakePeer(TTimer& /*timer*/) {
  return std::make_unique<TimerPeer>();
}
