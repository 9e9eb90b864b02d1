#!/usr/bin/env zelk
// second line
throw new Error("line three");
