@echo off
rem Compiles every image that Texmonger.cfg names, and is there, into its IGB file.
rem Double-click it in the Texmonger folder, or in the examples folder inside it.
setlocal
cd /d "%~dp0"
if exist "..\Texmonger.cfg" cd ..
set "exe=%~dp0Texmonger.exe"
if not exist "%exe%" set "exe=%~dp0..\Texmonger.exe"
"%exe%" --all
set status=%errorlevel%
pause
exit /b %status%
