// What a face's peers share: the end of a program that found a peer of another class.
#include "face.h"

#include <cstdio>
#include <cstdlib>

void WrongPeer(const char* peerClass) {
  std::fprintf(stderr, "a control's peer is not of the face's class %s\n", peerClass);
  std::abort();
}
