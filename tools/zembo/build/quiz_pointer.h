// A quiz record the tool owns on the heap, freed with its items and its
// extension block as the player frees them.
#pragma once

#include <memory>

#include "core/quiz_extensions.h"
#include "core/quiz_record.h"

struct QuizDeleter {
  void operator()(Quiz* quiz) const {
    freeQuizItems(*quiz);
    freeQuizExtensions(*quiz);
    delete quiz;
  }
};
using QuizPointer = std::unique_ptr<Quiz, QuizDeleter>;
