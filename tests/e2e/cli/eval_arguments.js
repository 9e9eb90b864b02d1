// Arguments after -e code become process.argv after the executable path.
