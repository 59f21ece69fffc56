#pragma once

// The start notice: asks the maker's start page whether the start may go
// on. True = go on, False = stop.
bool StartmeldungPruefen();
