// (Unused: -p prints the completion value, undefined included.)
