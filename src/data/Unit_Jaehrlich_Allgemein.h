#pragma once

// Reload of the yearly reference data into the club database.
void ReferenzdatenAktualisieren();
