<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context><name>tst</name>
<message><source>Hello</source><translation>Olá (app)</translation></message>
</context></TS>
