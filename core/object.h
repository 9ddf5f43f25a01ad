#pragma once

// Root of every class of the program; carries no behaviour of its own.
class TObject {};
