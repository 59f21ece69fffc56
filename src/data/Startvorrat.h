#pragma once

// What the start prepares for the data module on a helper thread while the
// toolkit sets itself up: the hashes that the schema upgrade and the
// reference reload compare (Datenstand's kept hashes), taken on a read-only
// connection. Nothing is written, and nothing is taken from a database that
// the data module would first set up from the installation's template.
// Failures leave nothing kept; the data module then reads for itself.
void StartvorratAnlegen() noexcept;
