// Decodes one JPEG file through TJPEGBitmap::LoadFromStream, as the saver does.
//   jpeg_load FILE     decode and print the size
//   jpeg_load --base   start up the same way and decode nothing (the memory base line)
#include <chrono>
#include <iostream>
#include <string>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: jpeg_load FILE | --base\n";
    return 2;
  }
  const std::string file = argv[1];
  if (file == "--base") {
    return 0;
  }
  TFileStream stream(file, fmOpenRead | fmShareDenyNone);
  TJPEGBitmap bitmap;
  const auto start = std::chrono::steady_clock::now();
  bitmap.LoadFromStream(stream);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The decode alone, without the program's start-up (loading the Qt libraries).
  std::cerr << "decode " << took.count() << '\n';
  std::cout << bitmap.Width() << " x " << bitmap.Height() << '\n';
  return 0;
}
