// (Unused: -e runs inline code; the arguments after it reach process.argv.)
