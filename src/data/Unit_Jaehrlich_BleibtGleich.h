#pragma once

// Reference rows that stay the same from year to year (apart from the rows
// that carry the period's year): account classes, asset classes, income-
// statement and AVEÜR keys, chart-of-accounts templates.

// Rewrites kontenklassen: the chart types 10, 20, 30 and 60, then chart 40.
void KontenklassenLaden();
// Rewrites anlagenklassen; the year classes of pooled assets carry the
// period's year and the four before it.
void AnlagenklassenLaden();
// Rewrites euerschluessel_av; the pooled-asset lines carry the period's years.
void EuerSchluesselAVLaden();
// Rewrites euerschluessel; the investment-deduction lines carry the six years
// before the period's year.
void EuerSchluesselLaden();
// Replaces ktoplan_vorlage with the templates of all five chart types.
void KtoplanVorlageLaden();
