<?php

return [
    'title' => 'Alter Titel',
    'quit' => 'Beenden',
    'title' => 'Titel',
    'menu' => [
        'open' => 'Öffnen',
    ],
];
